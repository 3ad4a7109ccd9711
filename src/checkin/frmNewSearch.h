#pragma once
// The search options of the check-in window: distributor, order year or year range, language,
// acquisition mode, carrier, the subscriber whose issues a one-title search opens, and the
// light-pen option. Shown in the pop-up of the window's options button; it has no buttons.

#include "checkin/CheckInData.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class frmNewSearch : public QWidget
{
public:
    explicit frmNewSearch(QWidget *parent = nullptr);
    ~frmNewSearch() override;

    QComboBox *cmbPubl = nullptr;
    QComboBox *cmbYear = nullptr;
    QLineEdit *txtBeginYear = nullptr;
    QLineEdit *txtEndYear = nullptr;
    QRadioButton *optLang[3] = {};
    QComboBox *cmbLang = nullptr;
    QComboBox *cmbGetMode = nullptr;
    QComboBox *cmbCarrier = nullptr;
    QComboBox *cmbLocation = nullptr;
    QCheckBox *chkCheck = nullptr;

    // Fills the lists and restores the saved choices; 0, or -1 after the failure was
    // reported (the lists after the failing one stay empty).
    int subInitOption();
    // The choices as the title search takes them, with the way and the search text.
    ChkSearchArgs udtSearchArgs(int option, const QString &content) const;
    // Saves every choice under the pane's settings section.
    void subSaveOption() const;

private:
    void applyLangOption();
};
