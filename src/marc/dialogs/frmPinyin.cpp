/*
 * Asks for one reading among several by a row of radio buttons. LIB_ChoosePinyin fills the single
 * instance, runs it modally and deletes it. Clicks, arrow keys and the first showing each copy the
 * selected button's text into g_strPinyin, so the answer outlives the dialog and the dialog's
 * result code is not looked at. Keys go through keyDown, double clicks through eventFilter.
 */
#include "marc/dialogs/frmPinyin.h"

#include "foundation/WindowHelpers.h"
#include "marc/dialogs/MarcDialogVars.h"
#include "marc/dialogs/WindowKeys.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

QPointer<frmPinyin> frmPinyin::s_instance;

frmPinyin *frmPinyin::instance()
{
    if (!s_instance)
        s_instance = new frmPinyin;
    return s_instance;
}

bool frmPinyin::isLoaded()
{
    return !s_instance.isNull();
}

void frmPinyin::unload()
{
    // Deleting the dialog clears the QPointer by itself, so isLoaded() turns false and instance()
    // builds a new one. With none loaded this deletes null, which does nothing.
    delete s_instance.data();
}

frmPinyin::frmPinyin()
    : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmPinyin"));
    setWindowTitle(QStringLiteral("拼音选择"));
    setFixedSize(twipsToPixels(8985), twipsToPixels(1320));

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({ QStringLiteral("WenQuanYi Micro Hei Mono"), fixed.family() });
    txtSentence = new QLineEdit(this);
    txtSentence->setObjectName(QStringLiteral("txtSentence"));
    txtSentence->setReadOnly(true);
    txtSentence->setFocusPolicy(Qt::NoFocus);
    txtSentence->setFont(fixed);
    txtSentence->setGeometry(twipsToPixels(180), twipsToPixels(270), twipsToPixels(8610), twipsToPixels(360));
    txtOne = new QLineEdit(this);
    txtOne->setObjectName(QStringLiteral("txtOne"));
    txtOne->setReadOnly(true);
    txtOne->setFocusPolicy(Qt::NoFocus);
    txtOne->setFont(fixed);
    txtOne->setAlignment(Qt::AlignCenter);
    txtOne->setTextMargins(0, 0, 0, 0);
    // the character in question stands out over the sentence
    txtOne->setStyleSheet(QStringLiteral(
        "QLineEdit { color: #c00000; background: #ffe680; border: 1px solid #c00000; padding: 0; }"));
    txtOne->setGeometry(twipsToPixels(180), twipsToPixels(270), twipsToPixels(240), twipsToPixels(255));

    optPinYin.push_back(new QRadioButton(QStringLiteral("Pinyin"), this));
    optPinYin[0]->setObjectName(QStringLiteral("optPinYin_0"));
    optPinYin[0]->setGeometry(twipsToPixels(195), twipsToPixels(855), twipsToPixels(990), twipsToPixels(315));
    connect(optPinYin[0], &QRadioButton::clicked, this, [this] { optPinYin_Click(0); });
    optPinYin[0]->installEventFilter(this);

    m_keys = new WindowKeys(this, [this](QKeyEvent *event) { return keyDown(event); });
    LIB_CenterForm(this, 0);
    g_strPinyin = optPinYin[0]->text();
    m_intCur = 0;
}

// Creates buttons up to `index`, so that a button's place in optPinYin is the number its click
// handler captured. With only element 0 present, index 2 adds 1 and 2 and returns 2. New buttons
// copy the geometry of the one before and stay hidden until LIB_ChoosePinyin has labelled and
// moved them.
QRadioButton *frmPinyin::loadOptPinYin(int index)
{
    if (index < int(optPinYin.size()))
        return optPinYin[size_t(index)];
    QRadioButton *previous = optPinYin.back();
    while (int(optPinYin.size()) <= index) {
        const int i = int(optPinYin.size());
        auto *b = new QRadioButton(this);
        b->setObjectName(QStringLiteral("optPinYin_%1").arg(i));
        b->setGeometry(previous->geometry());
        b->hide();
        connect(b, &QRadioButton::clicked, this, [this, i] { optPinYin_Click(i); });
        b->installEventFilter(this);
        optPinYin.push_back(b);
        previous = b;
    }
    return optPinYin.back();
}

// Runs inside exec(), after the button texts are set, so g_strPinyin holds the first reading even
// when Enter is the first key pressed.
void frmPinyin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    optPinYin[0]->setFocus(Qt::ActiveWindowFocusReason);
    selectReading(0);
}

void frmPinyin::closeEvent(QCloseEvent *event)
{
    // the close box answers with the reading selected, like Enter
    accept();
    event->accept();
}

bool frmPinyin::eventFilter(QObject *watched, QEvent *event)
{
    // the first click of a double click has selected the button already
    if (event->type() == QEvent::MouseButtonDblClick
        && std::find(optPinYin.begin(), optPinYin.end(), watched) != optPinYin.end()) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPinyin::optPinYin_Click(int index)
{
    g_strPinyin = optPinYin[size_t(index)]->text();
}

// setChecked() does not emit clicked, so optPinYin_Click is not reached and the text has to be
// stored here. An index outside the loaded buttons changes nothing.
void frmPinyin::selectReading(int index)
{
    if (index < 0 || index >= int(optPinYin.size()))
        return;
    QRadioButton *b = optPinYin[size_t(index)];
    b->setChecked(true);
    b->setFocus(Qt::OtherFocusReason);
    g_strPinyin = b->text();
}

bool frmPinyin::keyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
        m_intCur = intNextPinyinIndex(m_intCur, m_iNum, 1);
        selectReading(m_intCur);
        return true;
    case Qt::Key_Left:
        m_intCur = intNextPinyinIndex(m_intCur, m_iNum, -1);
        selectReading(m_intCur);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        // The caller sees only g_strPinyin, so emptying it is what tells Escape from an answer.
        g_strPinyin.clear();
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // the buttons would move the selection without the chooser knowing
        return true;
    default:
        return false;
    }
}

int intNextPinyinIndex(int cur, int count, int step)
{
    if (count < 1)
        return 0;
    // The remainder in C++ takes the sign of the dividend, hence the correction. With 3 readings,
    // a step left from 0 gives -1 and then 2; a step right from 2 gives 3 % 3 = 0.
    const int next = (cur + step) % count;
    return next < 0 ? next + count : next;
}

QString LIB_ChoosePinyin(const QString &text, int index, const QStringList &readings, QWidget *parent)
{
    // Returns before the chooser is loaded, so g_strPinyin keeps its earlier value here.
    if (readings.isEmpty())
        return QString();
    frmPinyin *dlg = frmPinyin::instance();
    // setParent() without flags would make the dialog a child widget inside the parent; passing
    // its own flags keeps it a window.
    if (parent)
        dlg->setParent(parent, dlg->windowFlags());
    dlg->txtSentence->setText(text);
    dlg->txtOne->setText(text.mid(index, 1));
    // The marker lies over the character where the sentence box draws it, as long as the
    // box has not scrolled (the text shows from its start); farther right it keeps to the box.
    QLineEdit *sentence = dlg->txtSentence;
    // The caret is put before the character only to ask where it is drawn, then goes back to 0 so
    // that the sentence shows from its start.
    sentence->setCursorPosition(index);
    const QRect caret = sentence->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.left() + caret.width() / 2; // the rectangle is centred on the caret line
    sentence->setCursorPosition(0);
    // wide enough for the character inside the box's own border and margins
    const int width = QFontMetrics(sentence->font()).horizontalAdvance(text.mid(index, 1)) + 6;
    // Half of the 6 extra pixels lies left of the character. In a box 574 wide with a marker 22
    // wide the limit is 550: a caret at 100 gives 97, one at 600 gives 550. The qMax below stops a
    // negative offset at the left edge.
    const int left = qMin(caretX - 3, sentence->width() - width - 2);
    dlg->txtOne->setGeometry(sentence->x() + qMax(left, 0), sentence->y() + 2, width, sentence->height() - 4);
    dlg->optPinYin[0]->setText(readings[0]);
    // Button 0 has its place already; each further one starts at the right edge of its neighbour,
    // so they must be placed in rising order.
    for (int i = 1; i < readings.size(); ++i) {
        QRadioButton *b = dlg->loadOptPinYin(i);
        QRadioButton *previous = dlg->optPinYin[size_t(i - 1)];
        b->setText(readings[i]);
        b->move(previous->x() + previous->width(), previous->y());
        b->show();
    }
    // The arrow keys wrap by this count, so it has to be set before exec().
    dlg->m_iNum = int(readings.size());
    dlg->exec();
    frmPinyin::unload();
    return g_strPinyin;
}
