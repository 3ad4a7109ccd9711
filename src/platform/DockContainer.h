#pragma once
// The docking container of a main window: documents by key in a tabbed document area,
// commands (menu entries and tool-bar buttons) by key, bars by key and status-bar panels
// by key. The host window keeps its own menu bar, tool bars and status bar; the
// container only files them under their keys.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QWidget;

class DockContainer : public QObject
{
    Q_OBJECT
public:
    // Puts a tabbed document area into the host as its central widget.
    explicit DockContainer(QMainWindow *host);

    QMdiArea *documentArea() const { return m_area; }

    // A command under its key; a click on it raises commandClick.
    QAction *addCommand(const QString &key, const QString &caption);
    QAction *command(const QString &key) const;
    QList<QAction *> commands() const { return m_commandList; }

    void addBar(const QString &key, QWidget *bar);
    QWidget *bar(const QString &key) const;

    // A status-bar panel under its key, in the order added.
    QLabel *addStatusPanel(QStatusBar *bar, const QString &key, int stretch = 0);
    QLabel *statusPanel(const QString &key) const;
    void setStatusText(const QString &key, const QString &text);
    QString statusText(const QString &key) const;

    void setResourceFile(const QString &path) { m_resourceFile = path; }
    QString resourceFile() const { return m_resourceFile; }

    // Documents, in the order they were added; a document hosts one window.
    QMdiSubWindow *findDocument(const QString &key) const;
    QMdiSubWindow *addDocument(const QString &key, const QString &caption, QWidget *hosted);
    QList<QMdiSubWindow *> documents() const;
    static QString documentKey(const QMdiSubWindow *document);
    static QWidget *hostedWindow(const QMdiSubWindow *document);
    // Asks the document to close; its window may refuse. True when it closed.
    bool askClose(QMdiSubWindow *document);

signals:
    void commandClick(QAction *command);

private:
    QMainWindow *m_host;
    QMdiArea *m_area;
    QHash<QString, QAction *> m_commands;
    QList<QAction *> m_commandList;
    QHash<QString, QPointer<QWidget>> m_bars;
    QHash<QString, QLabel *> m_panels;
    QString m_resourceFile;
};
