#pragma once
// The pinyin chooser: which reading of a character with several is meant, shown with the
// whole text and the character marked. The chosen reading is left in g_strPinyin. One
// instance: the caller fills it, which loads it, and shows it modally; closing unloads it.

#include <QDialog>
#include <QPointer>

#include <vector>

class QLineEdit;
class QRadioButton;
class WindowKeys;

class frmPinyin : public QDialog
{
    Q_OBJECT
public:
    static frmPinyin *instance();
    static bool isLoaded();
    // Deletes the chooser with the buttons the caller loaded; the next use starts anew.
    static void unload();

    // The number of readings the caller loaded buttons for (at least 1).
    int m_iNum = 1;

    QLineEdit *txtSentence = nullptr;
    QLineEdit *txtOne = nullptr;
    // Element 0 is the designed button; the caller loads the others.
    std::vector<QRadioButton *> optPinYin;
    QRadioButton *loadOptPinYin(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmPinyin();
    bool keyDown(QKeyEvent *event);
    void optPinYin_Click(int index);
    void selectReading(int index);

    int m_intCur = 0;
    WindowKeys *m_keys = nullptr;
    static QPointer<frmPinyin> s_instance;
};

// The index the arrow keys move to from `cur` among `count` readings: `step` +1 to the
// right, -1 to the left, round from either end.
int intNextPinyinIndex(int cur, int count, int step);

// Asks which of the readings (the most used first) the character at `index` of `text`
// has, as the worksheet's pinyin conversion does for a character with several: fills the
// chooser, shows it modally and returns g_strPinyin ("" when the worker pressed Escape).
QString LIB_ChoosePinyin(
    const QString &text, int index, const QStringList &readings, QWidget *parent = nullptr);
