#pragma once
// Titles assigned to a group (a periodical level, a priority reader): pick the group,
// search the catalogue by an index of the record, add marked hits to the group or remove
// one of its titles. frmOptLevelMan and frmOptPriordMan are this window with their group.

#include "codetables/LevelTitles.h"
#include "foundation/LibDb.h"

#include <QWidget>

class OneCellBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class SpdGrid;

struct TitleGroupSpec
{
    QString window, caption, groupList, titlesGrid;
    QString groupSql; // code and name of every group, by code
    TitleTable titles;
    QString caption3, caption4; // of the title grid's columns 3 and 4
    QString alreadyThere; // message code of a title the group holds already
    QString noGroup; // Add with no group chosen
    QString noSelection; // Delete with no title chosen; empty: nothing happens
    QString printTitle;
    int searchPage = 15; // rows a page of hits fills
};

TitleGroupSpec LIB_LevelTitlesSpec();
TitleGroupSpec LIB_ReaderTitlesSpec();

class frmOptLevelMan : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptLevelMan(QWidget *parent = nullptr);
    explicit frmOptLevelMan(const TitleGroupSpec &spec, QWidget *parent = nullptr);

    bool loadFailed() const { return m_loadFailed; }
    QListWidget *lstLevel() const { return m_level; }
    QListWidget *lstPrioReader() const { return m_level; }
    QComboBox *cmbNo() const { return m_path; }
    OneCellBox *txtNoValue() const { return m_value; }
    QRadioButton *optChinese() const { return m_chinese; }
    QRadioButton *optForeign() const { return m_foreign; }
    QPushButton *cmdSearch() const { return m_search; }
    QPushButton *cmdAll() const { return m_all; }
    QPushButton *cmdUnAll() const { return m_unAll; }
    QPushButton *cmdAdd() const { return m_add; }
    QPushButton *cmdDelete() const { return m_delete; }
    QPushButton *cmdPrint() const { return m_print; }
    SpdGrid *spdSearchResult() const { return m_hitsGrid; }
    SpdGrid *spdLevelResult() const { return m_levelGrid; }
    SpdGrid *spdPriorResult() const { return m_levelGrid; }
    QString levelCode() const { return m_strLevelCode; }

    int intSSeek_Marc(const QString &value);
    void subLevelShowPage(int intStartLine);
    void subSearchShowPage(int intStartLine);

private:
    void subLoadLevels();
    void subLoadLevelTitles(int index);
    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void showPage(SpdGrid *grid, const QStringList &list, int first, int pageRows);

    TitleGroupSpec m_spec;
    bool m_loadFailed = false;
    DbResult m_varLevels, m_varSearchHits;
    QStringList m_varLevelTitles;
    QString m_strLevelCode, m_strMarcNo;
    QListWidget *m_level;
    QComboBox *m_path;
    OneCellBox *m_value;
    QRadioButton *m_chinese, *m_foreign;
    QPushButton *m_search, *m_all, *m_unAll, *m_add, *m_delete, *m_print, *m_exit;
    SpdGrid *m_hitsGrid, *m_levelGrid;
};
