#pragma once
// The search bar of the pop-up "查询选项" that the catalogue window and the order workspace
// each carry: a distributor, a year, a search path and a text. The search belongs to the
// owner, which hands its own search to the bar.

#include <QStringList>
#include <QWidget>

#include <functional>

class OneCellBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

class frmOrdFind : public QWidget
{
public:
    explicit frmOrdFind(QWidget *parent = nullptr);

    // 0 the order workspace, any other value the catalogue window; set before InitOrdSearchTB.
    int m_iType = 0;
    // The owner's search: distributor code ("None" or "<不定>" for any), year or "<不定>",
    // search-path position, trimmed text.
    std::function<void(const QString &, const QString &, int, const QString &)> onSearch;

    QLabel *lblCaption[4] = {};
    QComboBox *cmbPubl = nullptr, *cmbYear = nullptr, *cmbNo = nullptr;
    OneCellBox *txtSearch = nullptr;
    QToolButton *imgSearch = nullptr;
    QCheckBox *chkRange[2] = {};

    // Fills the lists for the owner: the distributors, the years of its catalogues newest
    // first, the search paths. 0, or -1 reported.
    int InitOrdSearchTB();
    // The distributor argument of the chosen entry, for this owner.
    QString strPublArgument() const;
    // Runs the owner's search; only the focus moves when nothing is chosen or typed.
    void subSearch();

private:
    QStringList m_publCodes;
};
