// The order list's own worksheet operations: the record store that an item's save calls
// inside its transaction, and a new item's record from a worksheet template.
#include "marc/worksheet/MarcWorksheet.h"

#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"

#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTextStream>

namespace {
constexpr int kCatalogueFamily = 0;
constexpr int kSaveInsert = 1;
constexpr int kSaveUpdate = 2;
constexpr int kRecNoDigits = 10;
} // namespace

int MarcWorksheet::intSaveCurMarc(MarcRecord &rec, int mode)
{
    if (rec.RecNo.trimmed().isEmpty()) {
        // drawn in the caller's transaction, so a number is never handed out twice
        const QString no = strGetNewMarcNo(kCatalogueFamily);
        if (no.isEmpty()) {
            LIB_MsgBox(QStringLiteral("ECM002"));
            return -1;
        }
        rec.RecNo = no.rightJustified(kRecNoDigits, u'0');
        mode = kSaveInsert;
    }
    if (intGridToMarc(rec, 0) != 0) {
        LIB_MsgBox(QStringLiteral("ECM002"));
        return -1;
    }
    if (intSaveMarc(rec, mode == kSaveInsert ? kSaveInsert : kSaveUpdate) < 0) {
        LIB_MsgBox(QStringLiteral("ECM002"));
        return -1;
    }
    return 0;
}

int MarcWorksheet::intLoadMarcTemplate(MarcRecord &rec, const QString &path, QString &templType)
{
    rec = MarcRecord();
    QFile file(path);
    if (!file.exists()) {
        if (!path.isEmpty()) {
            auto settings = LIB_UserSettings(QStringLiteral("ORDER"));
            settings->setValue(QStringLiteral("Template/FileName"), path);
        }
        return -1;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    const QString line = in.readLine();
    file.close();
    templType = path.right(3);
    if (intIsoToMarc(line, rec) != 0)
        return -1;
    rec.MarcType = templType.left(1);
    rec.DocType = templType.right(2);
    txtMarcInfo->setText(QStringLiteral("[类型：") + strGetMarcTypeName(rec.MarcType.toString()) + QStringLiteral("]")
        + QStringLiteral(" [初次编目]"));
    return 0;
}
