#include "foundation/frmQKLogo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QPointer<frmQKLogo> frmQKLogo::s_instance;

namespace {

// The picture the whole window shows; drawn here so the program needs no image files.
QPixmap logoPicture()
{
    QPixmap pix(480, 300);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, QColor(40, 70, 130));
    g.setColorAt(1, QColor(15, 30, 70));
    p.fillRect(pix.rect(), g);
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, pix.width(), 60), Qt::AlignCenter, QStringLiteral("连续出版物"));
    return pix;
}

} // namespace

frmQKLogo *frmQKLogo::instance()
{
    if (!s_instance)
        s_instance = new frmQKLogo;
    return s_instance;
}

bool frmQKLogo::isLoaded()
{
    return !s_instance.isNull();
}

frmQKLogo::frmQKLogo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQKLogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Telmos登录 - 连续出版物"));

    const QPixmap pix = logoPicture();
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(pix);
    imgLogo->setGeometry(0, 0, pix.width(), pix.height());
    setFixedSize(pix.size());

    // The login controls sit on the picture, in its middle band.
    auto *form = new QWidget(this);
    form->setGeometry(90, 120, 300, 110);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    lblUser = new QLabel(QStringLiteral("名称："), form);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    cboUser = new QComboBox(form);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->setEditable(true);
    lblPwd = new QLabel(QStringLiteral("口令："), form);
    lblPwd->setObjectName(QStringLiteral("lblPwd"));
    txtPwd = new QLineEdit(form);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    cmdLogin = new QPushButton(QStringLiteral("登录"), form);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    for (QLabel *l : { lblUser, lblPwd })
        l->setStyleSheet(QStringLiteral("color: white"));
    grid->addWidget(lblUser, 0, 0);
    grid->addWidget(cboUser, 0, 1);
    grid->addWidget(lblPwd, 1, 0);
    grid->addWidget(txtPwd, 1, 1);
    grid->addWidget(cmdLogin, 2, 1, Qt::AlignRight);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("color: white"));
    lblStatus->setGeometry(4, pix.height() - 4 - 22, pix.width() - 8, 22);

    connect(cmdLogin, &QPushButton::clicked, this, &frmQKLogo::cmdLogin_Click);
    connect(txtPwd, &QLineEdit::returnPressed, this, &frmQKLogo::cmdLogin_Click);

    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SetMode(QString());
}

void frmQKLogo::ShowLogoStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->repaint();
}

void frmQKLogo::SetMode(const QString &mode)
{
    m_strMode = mode;
    const bool login = mode == QStringLiteral("登录");
    for (QWidget *w : std::initializer_list<QWidget *> { lblUser, cboUser, lblPwd, txtPwd, cmdLogin })
        w->setVisible(login);
    if (login)
        cboUser->setFocus();
}

void frmQKLogo::cmdLogin_Click()
{
    ShowLogoStatus(QStringLiteral("登录功能尚未提供，暂时无法登录。"));
}
