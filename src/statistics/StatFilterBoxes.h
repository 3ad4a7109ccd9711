#pragma once
// The filter lists of a yearly statistics window: order year, distributor, document type and
// language, filled the same way in every window, and what their choices stand for. A window
// owns the combo boxes; this class fills them and reads them.

#include <QString>
#include <QStringList>

class QComboBox;

class StatFilterBoxes
{
public:
    QComboBox *cmbYear = nullptr;
    QComboBox *cmbPubl = nullptr;
    QComboBox *cmbDocType = nullptr;
    QComboBox *cmbLanguage = nullptr;
    // the codes of the extra entries, from entry 3 of each list on
    QStringList m_colDocType;
    QStringList m_colLang;

    // The order years, newest first, the first shown. A failed select leaves the list as it
    // was and shows nothing; false then.
    bool subFillYearList();
    // "<不定>" and the distributors of the reloaded statistics list, each entry carrying its
    // code; "<不定>" shown. A failed load is reported and leaves the list as it was.
    bool subFillPublList();
    // Both lists with their fixed and extra entries and codes, each showing "<不定>".
    void subFillDocLangList();

    // The year shown (four digits), empty when the list has none.
    QString year() const;
    // The code of the distributor shown; empty for "<不定>" or none.
    QString publCode() const;
    int docTypeEntry() const;
    int langEntry() const;
};

// Fills a list with the order years of the select; false, the list untouched, on failure.
bool LIB_FillStatYears(QComboBox *list);

struct StatChoice;
// The choice the four lists show.
StatChoice LIB_StatChoiceOf(const StatFilterBoxes &boxes);

class QGridLayout;
class QBoxLayout;
class QGroupBox;
class QPushButton;
class QLabel;
class QWidget;
// The frame "选项" with the four lists, labelled, made into boxes' members (object names
// cmbYear, cmbPubl, cmbDocType, cmbLanguage); further controls go into its layout from row 2.
QGroupBox *LIB_StatOptionFrame(QWidget *parent, StatFilterBoxes &boxes, QGridLayout *&layout);
// The frame "说明" holding the label lblRemark with the text.
QGroupBox *LIB_StatRemarkFrame(QWidget *parent, const QString &text, QLabel *&lblRemark);
// A button of the window's button column, with its caption and object name; Enter in a box
// never presses it.
QPushButton *LIB_StatButton(QWidget *parent, QBoxLayout *column, const char *name, const char *caption);
