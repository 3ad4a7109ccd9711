#pragma once
// Titles assigned to periodical levels: pick a level, search the catalogue by an index of
// the record, add marked hits to the level or remove one of its titles.

#include "foundation/LibDb.h"

#include <QWidget>

class OneCellBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmOptLevelMan : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptLevelMan(QWidget *parent = nullptr);

    bool loadFailed() const { return m_loadFailed; }
    QListWidget *lstLevel() const { return m_level; }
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
