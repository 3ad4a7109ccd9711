#pragma once
// Helpers of the worksheet tests: records written with "$" for the subfield delimiter,
// the worksheet's rows read back as "tag|ind|data" lines, and guards for the option and
// field descriptions a worksheet reads.

#include "foundation/OptionVars.h"
#include "marc/CataBaseParam.h"
#include "marc/MarcTestRecords.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <initializer_list>
#include <ostream>
#include <utility>

#include "support/QStringPrinter.h"

namespace wstest {

// "$" written for the subfield delimiter.
inline QString stored(const char *text)
{
    return QString::fromUtf8(text).replace(u'$', QChar(kSubfieldDelimiter));
}

// A record from "tag" / "text" pairs (indicators included for data fields, "$" delimiters).
inline MarcRecord record(
    std::initializer_list<std::pair<const char *, const char *>> fields, const char *marcType = "C")
{
    marctest::FieldList list;
    for (const auto &[tag, text] : fields)
        list.emplace_back(QString::fromLatin1(tag), stored(text));
    return marctest::recordOf(list, marcType);
}

// Rows 2.. of the worksheet as "tag|ind|data", the display delimiter shown as "$".
inline QStringList rows(const MarcWorksheet &ws)
{
    QStringList out;
    const QChar shown { char16_t(g_intSubIdRep) };
    for (int r = 2; r < ws.vsfBM->rows(); ++r)
        out << ws.strGetGridTag(r) + u'|' + ws.strGetGridInd(r) + u'|'
                + QString(ws.strGetGridData(r)).replace(shown, u'$');
    return out;
}

// The fields of a record as "tag|text" with "$" delimiters, in directory order.
inline QStringList fields(const MarcRecord &rec)
{
    QStringList out;
    for (int i = 0; i < rec.FieldCount; ++i)
        out << rec.Directory[i].Tag.toString() + u'|'
                + marcdata::fieldText(rec, i).replace(QChar(kSubfieldDelimiter), u'$');
    return out;
}

// Sets the display delimiter for the life of the object.
struct DisplayDelimiter
{
    int old;
    explicit DisplayDelimiter(int code)
        : old(g_intSubIdRep)
    {
        g_intSubIdRep = code;
    }
    ~DisplayDelimiter() { g_intSubIdRep = old; }
};

// Field descriptions of CN MARC for the life of the object: tag, name, indicator hints.
struct FieldDescriptions
{
    FieldDescriptions(std::initializer_list<std::initializer_list<const char *>> infos)
    {
        int i = 0;
        for (const auto &info : infos) {
            const auto *it = info.begin();
            FieldInfo &f = g_udtFieldInfo[0][i++];
            f.Tag = QString::fromLatin1(it[0]);
            f.Name = QString::fromUtf8(it[1]);
            if (info.size() > 2)
                f.IndText[0] = QString::fromUtf8(it[2]);
            if (info.size() > 3)
                f.IndText[1] = QString::fromUtf8(it[3]);
        }
        g_intFieldInfoCnt[0] = i;
    }
    ~FieldDescriptions()
    {
        for (auto &info : g_udtFieldInfo[0])
            info = FieldInfo();
        g_intFieldInfoCnt[0] = 0;
    }
};

// One simple-view template (MARC kind, document class) for the life of the object; the
// others are empty meanwhile.
struct SimpleTemplate
{
    SimpleTemplate(int kind, int docClass, std::initializer_list<std::pair<const char *, const char *>> items)
    {
        clear();
        int i = 0;
        for (const auto &[label, spec] : items)
            g_udtSimpleMarc[kind][docClass][i++] = { QString::fromUtf8(label), QString::fromLatin1(spec) };
        g_intSimpleMarcCnt[kind][docClass] = i;
    }
    SimpleTemplate(const SimpleTemplate &) = delete;
    SimpleTemplate &operator=(const SimpleTemplate &) = delete;
    ~SimpleTemplate() { clear(); }
    static void clear()
    {
        for (auto &kind : g_udtSimpleMarc)
            for (auto &sheet : kind)
                for (auto &item : sheet)
                    item = SimpleMarcItem();
        for (auto &kind : g_intSimpleMarcCnt)
            for (int &n : kind)
                n = 0;
    }
};

// A worksheet of a new CN MARC serial in the window, shown and active, the focus on its
// grid; nullptr when the window does not become active.
inline MarcWorksheet *openNewSerial(QWidget &window)
{
    window.resize(1000, 560);
    auto *layout = new QVBoxLayout(&window);
    auto *ws = new MarcWorksheet(WorksheetHost::CataList, &window);
    layout->addWidget(ws);
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.Leader = "00000nas0 2200000   450 ";
    ws->m_udtMarc = rec;
    ws->subMarcToGrid(rec);
    ws->m_iMarcKind = 0;
    ws->m_iDocClass = 1;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    ws->vsfBM->setFocus();
    QCoreApplication::processEvents();
    return ws;
}

// Works on the next modal dialog of type T once it is active and has the focus, counting
// it in `seen`; the dialog is rejected when the work leaves it open, so that a failing
// case cannot hang the run.
template <class T> void whenModal(std::function<void(T *)> work, int *seen)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, work, seen] {
        auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        timer->stop();
        timer->deleteLater();
        ++*seen;
        if (QTest::qWaitForWindowActive(dlg)
            && QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }, 2000))
            work(dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
    timer->start();
}

} // namespace wstest
