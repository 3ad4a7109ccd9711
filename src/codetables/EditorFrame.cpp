#include "codetables/EditorFrame.h"

#include "platform/SpdGrid.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>

EditorButtons LIB_EditorButtons(QWidget *window, QBoxLayout *row)
{
    const auto make = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, window);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    row->addStretch();
    EditorButtons b;
    b.cmdNew = make("cmdNew", QStringLiteral("新增(&N)"));
    b.cmdDelete = make("cmdDelete", QStringLiteral("删除(&D)"));
    b.cmdOk = make("cmdOk", QStringLiteral("保存(&S)"));
    b.cmdPrint = make("cmdPrint", QStringLiteral("打印(&P)"));
    b.cmdExit = make("cmdExit", QStringLiteral("退出(&E)"));
    QObject::connect(b.cmdExit, &QPushButton::clicked, window, &QWidget::close);
    return b;
}

void LIB_WireEditor(
    QWidget *window, const EditorButtons &buttons, SpdGrid *grid, const EditorActions &actions)
{
    QObject::connect(buttons.cmdNew, &QPushButton::clicked, window, actions.onNew);
    QObject::connect(buttons.cmdOk, &QPushButton::clicked, window, actions.onOk);
    QObject::connect(buttons.cmdDelete, &QPushButton::clicked, window, actions.onDelete);
    QObject::connect(buttons.cmdPrint, &QPushButton::clicked, window, actions.onPrint);
    const auto show = actions.showRow;
    QObject::connect(grid, &SpdGrid::clicked, window, [grid, show](int, int row) {
        if (row >= 1 && row <= grid->maxRows())
            show(row);
    });
    QObject::connect(grid, &SpdGrid::keyUp, window, [grid, show](int, Qt::KeyboardModifiers) {
        const int row = grid->activeRow();
        if (row >= 1 && row <= grid->maxRows())
            show(row);
    });
}

EditorFrame LIB_EditorFrame(
    QWidget *window, const QString &name, const QString &caption, const QString &gridName)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setAttribute(Qt::WA_DeleteOnClose);
    EditorFrame f;
    f.grid = new SpdGrid(window);
    f.grid->setObjectName(gridName);
    f.fraBack = new QGroupBox(window);
    f.fraBack->setObjectName(QStringLiteral("fraBack"));
    auto *buttons = new QHBoxLayout;
    f.buttons = LIB_EditorButtons(window, buttons);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(f.grid, 1);
    layout->addWidget(f.fraBack);
    layout->addLayout(buttons);
    return f;
}
