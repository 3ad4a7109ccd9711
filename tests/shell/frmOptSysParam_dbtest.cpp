// The system options dialog used with mouse and keys: its checks, OK and Cancel, the
// stored keys read back at the next start, and the mail password kept in the secret store.
#include "shell/frmOptSysParam.h"

#include "FakeSecrets.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "shell/SecretStore.h"
#include "shell/SysOptions.h"
#include "support/DbFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the system options dialog with simulated mouse and keyboard input and compares three
// places: the option variables, the settings file and the secret store. The fixture starts each
// test from an empty settings directory and default variables. A test opens the dialog, changes
// fields, presses OK or Cancel and then checks what was taken over; readBack() plays the next
// program start. The dialog fills its fields from the variables when it opens, so a test sets
// those before calling open().
class OptionsDialog : public DbTest
{
protected:
    QTemporaryDir settingsDir;
    // The contents of the fake secret store live here, outside the fake itself. They survive when
    // a test installs another FakeSecrets, and the test can look at them directly.
    QHash<QString, QString> secrets;
    std::unique_ptr<platform::MessageBoxAnswerer> boxes;
    // The dialog deletes itself when closed, so this pointer turns null at some point after OK or
    // Cancel. Look at it, not at the pointer open() returned, once the dialog may have closed.
    QPointer<frmOptSysParam> dlg;

    void SetUp() override
    {
        DbTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        LIB_SetSecretStore(std::make_unique<FakeSecrets>(&secrets, true));
        // With nothing stored yet, this sets the option variables to their defaults, so values
        // left by an earlier test do not leak in. It runs after the fake store is installed
        // because reading the options also fetches the mail password.
        readBack();
        boxes = std::make_unique<platform::MessageBoxAnswerer>();
    }
    void TearDown() override
    {
        // Removes a dialog the test left open; after a normal close the pointer is null and the
        // delete does nothing.
        delete dlg.data();
        boxes.reset();
        // Drops the fake, which holds a pointer to this fixture's map, before the map is
        // destroyed.
        LIB_SetSecretStore(nullptr);
        DbTest::TearDown();
    }
    // What the main window does at the next start.
    static void readBack()
    {
        auto store = LIB_UserSettings();
        LIB_ReadSysOptions(*store);
    }
    // Lists the keys of the options group from a newly opened store. The list is empty as long as
    // OK has not written anything.
    static QStringList storedKeys()
    {
        auto store = LIB_UserSettings();
        store->beginGroup(QStringLiteral("OptSysParam"));
        return store->childKeys();
    }
    // A missing key also reads as an empty string. An expected empty value therefore does not show
    // that the key exists; the check on the number of stored keys covers that.
    static QString stored(const char *key)
    {
        auto store = LIB_UserSettings();
        return store->value(QStringLiteral("OptSysParam/") + QString::fromLatin1(key)).toString();
    }
    // Shows a new dialog and waits until it is active, because the typing helper depends on
    // keyboard focus. The previous dialog must be closed or deleted by then, since its pointer is
    // overwritten.
    frmOptSysParam *open()
    {
        dlg = new frmOptSysParam;
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        return dlg;
    }
    // Clicks near the left edge at half height. Check boxes and radio buttons react on their
    // indicator and label, so the centre of a wide one could miss.
    static void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        QCoreApplication::processEvents();
    }
    // Clicks into a box and types its new text over the old.
    void type(QLineEdit *box, const QString &text)
    {
        click(box);
        // Keys go to whatever has the focus, so a disabled box or a missed click ends here rather
        // than typing into another field.
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Select all, then delete, so the old text is gone even if the click put the cursor in the
        // middle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            } else {
                // Characters an input method gives: a key event with the text only.
                QTest::sendKeyEvent(
                    QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), {});
                QTest::sendKeyEvent(
                    QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), {});
            }
        }
    }
    // Fields on a tab that is not in front cannot be clicked, so a test switches before using
    // them.
    void showTab(int index)
    {
        dlg->SSTab1->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
};

// Each case edits one of the four year lists and presses OK. Accepted years must reach the
// variables and the settings; refused ones must change neither, even when an earlier list holds a
// valid edit. The check concerns the length of four only, so letters get through.
TEST_F(OptionsDialog, YearsAreCheckedForTheirLengthBeforeAnythingIsSet)
{
    const struct
    {
        const char *name;
        // choice is the position of the radio button within its list: 1 takes a single start year,
        // 2 takes a start and an end year.
        int list, choice;
        const char *from, *to;
        bool accepted;
    } cases[] = {
        { "from a year on", 1, 1, "2023", "", true },
        { "four letters pass", 0, 1, "abcd", "", true },
        { "a range", 2, 2, "2019", "2024", true },
        { "three digits", 3, 1, "202", "", false },
        { "five digits", 2, 2, "2019", "20245", false },
        { "an empty end", 0, 2, "2019", "", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lists before the failing one hold a valid change that must not be taken.
        g_intFilterType[c.list] = 0;
        // Recognisable old years. After an accepted choice 1 the end year must still be 2000,
        // which shows that this choice leaves it alone.
        g_strFilterRange[c.list][0] = QStringLiteral("1999");
        g_strFilterRange[c.list][1] = QStringLiteral("2000");
        {
            auto store = LIB_UserSettings();
            // Clears what an accepted case before this one stored, so the key checks below speak
            // for this case alone.
            store->remove(QStringLiteral("OptSysParam"));
        }
        boxes->clear();
        frmOptSysParam *d = open();
        if (c.list > 0) {
            // Gives the first list a valid change, from 2010 on, whenever another list is under
            // test. If the dialog applied lists one by one while checking, this edit would slip
            // through on a refusal.
            click(d->optShowOrder[1]);
            type(d->txtFromtoNow[0], QStringLiteral("2010"));
        }
        // The buttons of all lists lie in one array, three per list: list 2 with choice 2 is
        // button 8, and list 3 with choice 1 is button 10.
        click(d->optShowOrder[3 * c.list + c.choice]);
        if (c.choice == 1) {
            EXPECT_TRUE(d->txtFromtoNow[c.list]->isEnabled());
            EXPECT_FALSE(d->txtFrom[c.list]->isEnabled());
            type(d->txtFromtoNow[c.list], QString::fromLatin1(c.from));
        } else {
            EXPECT_FALSE(d->txtFromtoNow[c.list]->isEnabled());
            EXPECT_TRUE(d->txtTo[c.list]->isEnabled());
            type(d->txtFrom[c.list], QString::fromLatin1(c.from));
            type(d->txtTo[c.list], QString::fromLatin1(c.to));
        }
        // An accepted case before this one may have left the first list at 1, so the comparison
        // uses the saved value and not 0.
        const int firstKindBefore = g_intFilterType[0];
        click(d->cmdOk);
        if (c.accepted) {
            EXPECT_TRUE(boxes->texts().isEmpty());
            // Deletion after closing can be deferred, so either a null pointer or a hidden dialog
            // counts as closed.
            EXPECT_TRUE(dlg.isNull() || !dlg->isVisible()) << "OK closes the dialog";
            EXPECT_EQ(g_intFilterType[c.list], c.choice);
            EXPECT_EQ(g_strFilterRange[c.list][0], QString::fromLatin1(c.from));
            EXPECT_EQ(g_strFilterRange[c.list][1],
                c.choice == 1 ? QStringLiteral("2000") : QString::fromLatin1(c.to))
                << "from a year on keeps the old end year";
            // OK writes the complete set of keys, not just those that were changed.
            EXPECT_EQ(storedKeys().size(), 36);
        } else {
            EXPECT_EQ(
                boxes->texts(), QStringList { LIB_MsgShownText(QStringLiteral("E请正确输入订单显示年度!")) });
            EXPECT_TRUE(dlg && dlg->isVisible()) << "the dialog stays open";
            EXPECT_EQ(g_intFilterType[c.list], 0);
            EXPECT_EQ(g_intFilterType[0], firstKindBefore) << "also the lists before it are unchanged";
            EXPECT_TRUE(storedKeys().isEmpty()) << "nothing stored";
            // A refused dialog is still open and has to go before the next case opens its own.
            delete dlg.data();
        }
    }
}

// Changes something of each kind, presses OK and follows the values to the settings and back.
// Leading and trailing blanks are used on purpose, as some fields are trimmed when stored and
// others are not.
TEST_F(OptionsDialog, OkStoresEveryKeyAndTheNextStartReadsThemBack)
{
    // Must be set before open(), which copies the variables into the fields.
    g_strFilterRange[1][0] = QStringLiteral("2001");
    g_strFilterRange[1][1] = QStringLiteral("2002");
    g_strPosition = QStringLiteral("0");
    frmOptSysParam *d = open();
    EXPECT_TRUE(d->optPosition[0]->isChecked()) << "stored position 0: in front";
    EXPECT_EQ(d->cmbLoca->currentText(), QStringLiteral("<手工选择>"));
    EXPECT_EQ(d->cmbCarrier->currentText(), QStringLiteral("<不变>"));
    EXPECT_EQ(d->lblFont->text(), QStringLiteral("Fixedsys 12号"));
    EXPECT_EQ(d->txtPreview->text(), kDefaultCCCBaseUrl + QStringLiteral("issn=&year=&volume=&issue="));
    EXPECT_FALSE(d->SSTab1->isTabEnabled(2)) << "the mail fields are out of reach";

    // Button 5 is list 1 with choice 2, so both year boxes of that list become usable.
    click(d->optShowOrder[5]);
    type(d->txtFrom[1], QStringLiteral("2018"));
    type(d->txtTo[1], QStringLiteral("2022"));
    // The option is on by default, so this click switches it off, and the bar code option that
    // depends on it is disabled and cleared.
    click(d->chkAutoProp);
    EXPECT_FALSE(d->chkAutoBarCode->isEnabled());
    EXPECT_FALSE(d->chkAutoBarCode->isChecked());
    click(d->chkPrintTrans);
    click(d->optPosition[1]);
    // The blanks around this text are kept: the stored value below still has them.
    type(d->txtCustomVol, QStringLiteral(" 卷 "));
    showTab(3);
    type(d->txtIssn, QStringLiteral(" "));
    // The preview shows the parameter name as typed, with its blank, while the stored name is
    // trimmed to nothing.
    EXPECT_EQ(d->txtPreview->text(), kDefaultCCCBaseUrl + QStringLiteral(" =&year=&volume=&issue="));
    type(d->txtBaseUrl, QStringLiteral(" https://toc.example.org/find? "));
    showTab(1);
    d->cboSubId_Rep->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // This happens before OK, so unlike the year lists the delimiter does not wait for
    // confirmation.
    EXPECT_EQ(g_intSubIdRep, 124) << "the delimiter is taken at once";
    showTab(0);
    click(d->cmdOk);
    EXPECT_TRUE(boxes->texts().isEmpty());

    // A selection of the stored keys. The entries for manual choice and for no change in the two
    // combo boxes are stored as empty strings, and the address loses its outer blanks.
    const struct
    {
        const char *key, *value;
    } keys[] = {
        { "QK_ASORD_ITYPE", "0" },
        { "QK_ORDER_ITYPE", "2" },
        { "QK_ORDER_FROM", "2018" },
        { "QK_ORDER_TO", "2022" },
        { "QK_blnPrintTrans", "False" },
        { "QK_blnBindYear", "True" },
        { "QK_AUTOPROP", "False" },
        { "QK_AUTOBARCODE", "False" },
        { "FontName", "Fixedsys" },
        { "FontSize", "12" },
        { "FontBold", "False" },
        { "BM_SUBID_REP", "124" },
        { "QK_bolSmtp", "False" },
        { "QK_strPwd", "" },
        { "QK_strCCCBaseUrl", "https://toc.example.org/find?" },
        { "QK_strCCCIssn", "" },
        { "QK_strCCCYear", "year" },
        { "QK_strCustomVol", " 卷 " },
        { "QK_strCustomNo", "期" },
        { "QK_strPosition", "1" },
        { "QK_strCarrierCode", "" },
        { "QK_strLoca", "" },
        { "QK_strFund", "" },
    };
    EXPECT_EQ(storedKeys().size(), 36);
    for (const auto &k : keys)
        EXPECT_EQ(stored(k.key), QString::fromUtf8(k.value)) << k.key;

    // The next start reads what was stored.
    g_intFilterType[1] = 0;
    // Moves the variables away from the stored values, so the matches after readBack() can only
    // come from the settings.
    g_strFilterRange[1][0].clear();
    g_blnAutoProp = true;
    g_intSubIdRep = 31;
    g_strCustomVol.clear();
    readBack();
    EXPECT_EQ(g_intFilterType[1], 2);
    EXPECT_EQ(g_strFilterRange[1][0], QStringLiteral("2018"));
    EXPECT_FALSE(g_blnAutoProp);
    EXPECT_EQ(g_intSubIdRep, 124);
    EXPECT_EQ(g_strCustomVol, QStringLiteral(" 卷 "));
    EXPECT_EQ(g_strCCCBaseUrl, QStringLiteral("https://toc.example.org/find?"));
}

// Year and check box edits are discarded by Cancel, while a font choice takes effect at once and
// is outside its reach.
TEST_F(OptionsDialog, CancelStoresNothingButKeepsTheFontChosen)
{
    frmOptSysParam *d = open();
    click(d->optShowOrder[1]);
    type(d->txtFromtoNow[0], QStringLiteral("2023"));
    click(d->chkBindYear);
    showTab(1);
    // Set behind the dialog's back so that the default font button has something to change.
    g_strFontName = QStringLiteral("Arial");
    click(d->cmdDefaultFont);
    EXPECT_EQ(g_strFontName, QStringLiteral("Fixedsys")) << "the font is taken at once";
    // Changed again after the button. If Cancel restored the font in use when the dialog opened,
    // the last check would find Fixedsys instead.
    g_strFontName = QStringLiteral("Arial");
    showTab(0);
    click(d->cmdCancel);
    EXPECT_TRUE(dlg.isNull() || !dlg->isVisible());
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_EQ(g_intFilterType[0], 0);
    EXPECT_TRUE(g_blnBindYear);
    EXPECT_EQ(g_strFontName, QStringLiteral("Arial")) << "Cancel does not undo a font choice";
}

// Follows the password through OK and the next start, first with a working secret service and then
// without one.
TEST_F(OptionsDialog, TheMailPasswordIsKeptInTheSecretStoreOnly)
{
    // The outer blanks show that both password and user name are trimmed on the way to their
    // stores.
    g_strSmtpPwd = QStringLiteral(" geheim ");
    g_strSmtpUser = QStringLiteral(" mailer ");
    frmOptSysParam *d = open();
    EXPECT_TRUE(d->lblSecretStore->text().isEmpty());
    click(d->cmdOk);
    EXPECT_EQ(secrets.value(kMailPasswordSecret), QStringLiteral("geheim")) << "trimmed";
    EXPECT_EQ(stored("QK_strPwd"), QString());
    EXPECT_EQ(stored("QK_strUser"), QStringLiteral("mailer"));
    const QStringList files = [this] {
        QStringList out;
        // Searches the whole settings directory, so the password would be found under another key
        // or in another file too.
        QDirIterator it(settingsDir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }();
    // Without at least one file the search below would pass without having looked at anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("geheim")) << path.toStdString();
    }

    // Emptied first, so the value after readBack() has to come from the secret store.
    g_strSmtpPwd.clear();
    readBack();
    EXPECT_EQ(g_strSmtpPwd, QStringLiteral("geheim"));

    // Without a secret service the password is not kept, and the dialog says so.
    LIB_SetSecretStore(std::make_unique<FakeSecrets>(&secrets, false));
    // Removes the entry from the first half. The variable still holds the password, so OK has
    // something to store, and the map staying empty means it was not kept.
    secrets.clear();
    d = open();
    EXPECT_FALSE(d->lblSecretStore->text().isEmpty());
    EXPECT_TRUE(d->lblSecretStore->isVisible()) << "readable with the mail tab switched off";
    click(d->cmdOk);
    EXPECT_TRUE(secrets.isEmpty());
    readBack();
    EXPECT_TRUE(g_strSmtpPwd.isEmpty());
}

// Lets the service run but refuse changes. The dialog must stay open with the typed password, keep
// the other options stored, and succeed once the service accepts the password.
TEST_F(OptionsDialog, APasswordTheSecretStoreRefusesIsToldAndStaysInTheDialog)
{
    bool refusing = true;
    secrets.insert(kMailPasswordSecret, QStringLiteral("alt"));
    // The fake gets the address of the flag, so changing the variable later switches its answer
    // without installing a new store.
    LIB_SetSecretStore(std::make_unique<FakeSecrets>(&secrets, true, &refusing));
    g_strSmtpPwd = QStringLiteral("neu");
    g_strSmtpUser = QStringLiteral("mailer");
    frmOptSysParam *d = open();
    EXPECT_TRUE(d->lblSecretStore->text().isEmpty()) << "the service runs";
    click(d->cmdOk);
    EXPECT_EQ(boxes->texts(),
        QStringList { QStringLiteral("邮件密码未能存入密钥服务，其余选项已保存。请按确定重试。") });
    // Stops here if the dialog has gone, because the lines below use its pointer.
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->txtPassWord->text(), QStringLiteral("neu"));
    // The old entry survives the refused write, so a failed change does not lose the earlier
    // password.
    EXPECT_EQ(secrets.value(kMailPasswordSecret), QStringLiteral("alt"));
    EXPECT_EQ(stored("QK_strUser"), QStringLiteral("mailer")) << "the other options are stored";
    // A refusal does not make the password fall back into the settings file.
    EXPECT_EQ(stored("QK_strPwd"), QString());

    // the service takes it at the next OK
    boxes->clear();
    refusing = false;
    click(d->cmdOk);
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_TRUE(dlg.isNull() || !dlg->isVisible());
    EXPECT_EQ(secrets.value(kMailPasswordSecret), QStringLiteral("neu"));

    // an emptied password that the service will not remove is told the same way
    refusing = true;
    // The new dialog opens with an empty password, so OK asks the service to remove the entry
    // instead of replacing it.
    g_strSmtpPwd.clear();
    d = open();
    click(d->cmdOk);
    // The list was cleared before the successful OK, which added nothing, so this one text belongs
    // to the refused removal.
    EXPECT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(secrets.value(kMailPasswordSecret), QStringLiteral("neu"));
}

// Needs no database or dialog, as both functions only build text. The parameter names come from
// the variables set here.
TEST(OptionsAddress, ValuesArePercentEncoded)
{
    g_strCCCBaseUrl = QStringLiteral("https://toc.example.org/find?");
    g_strCCCIssn = QStringLiteral("issn");
    g_strCCCYear = QStringLiteral("year");
    g_strCCCVol = QStringLiteral("volume");
    g_strCCCIssue = QStringLiteral("issue");
    // The ampersand in 3&4 has to become %26, otherwise it would start a new parameter. The
    // Chinese characters are encoded as their UTF-8 bytes, while digits and the hyphen stay as
    // they are.
    EXPECT_EQ(LIB_CCCAddress(QStringLiteral("1234-5678"), QStringLiteral("2024"), QStringLiteral("3&4"),
                  QStringLiteral("第1期")),
        QStringLiteral(
            "https://toc.example.org/find?issn=1234-5678&year=2024&volume=3%264&issue=%E7%AC%AC1%E6%9C%9F"));
    // The preview takes its names as arguments and leaves the values empty. An empty first name
    // still leaves its equals sign, so the address begins with b?= here.
    EXPECT_EQ(LIB_CCCPreview(QStringLiteral("b?"), QString(), QStringLiteral("y"), QStringLiteral("v"),
                  QStringLiteral("i")),
        QStringLiteral("b?=&y=&v=&i="));
}

} // namespace
