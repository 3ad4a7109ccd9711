/*
 * Lets a worker fill in or correct the record of one bound volume, and keeps the volume price in
 * step with the binding price. The caller sets the mode and the numbers, then runs Form_Load,
 * which fills the lists and, for a stored volume, the boxes; udtRecord later gathers the boxes
 * into a VolumeRecord. On confirmation a new volume just reports back through the owner's m_blnOK,
 * while a stored one is saved here and its row in the owner rewritten. List positions double as
 * row numbers of the lookup tables, so a list and its table must stay in the same order.
 */
#include "binding/frmOldBindBound.h"

#include "binding/frmOldBind.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"

#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

constexpr int kTypedMax = 60;

// With maxLength left at 0 the box keeps Qt's own limit, as the price boxes do. The box has no
// parent yet; the layout it is added to gives it one.
QLineEdit *edit(const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// NoInsert keeps typed text out of the list. Otherwise Enter could add an item, and a position in
// cmbBookSize would no longer be the row of m_varBooksize that cmbBookSize_Click looks up.
QComboBox *combo(const char *name, bool typing)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(typing);
    if (typing)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

OneCellBox *oneCell(const char *name)
{
    auto *b = new OneCellBox;
    b->setObjectName(QString::fromLatin1(name));
    LIB_InitFlexGrid(b);
    return b;
}

const QString kStoreSetting = QStringLiteral("OldBindBound/Store");

// The book states in the order of their codes "41" to "46".
const char *const kBookStates[] = { "可借", "非可借", "阅览", "业务用书", "保留本", "分馆藏书" };

Cents amountOf(const QLineEdit *box)
{
    return LIB_ToCents(LIB_Val(box->text().trimmed()));
}

} // namespace

frmOldBindBound::frmOldBindBound(frmOldBind *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmOldBindBound"));
    setWindowTitle(QStringLiteral("合订本"));
    setModal(true);
    txtBindNo = edit("txtBindNo", 10);
    txtBindNo->setEnabled(false);
    txtBindName = oneCell("txtBindName");
    txtBgnEndYear = edit("txtBgnEndYear", 20);
    // the columns hold what the boxes take
    txtBgnEndVol = edit("txtBgnEndVol", 100);
    txtBoundEditPrice = edit("txtBoundEditPrice");
    cmbCallNoPre = combo("cmbCallNoPre", true);
    txtSpineTitle = oneCell("txtSpineTitle");
    txtQtyOfBind = edit("txtQtyOfBind");
    txtQtyOfBind->setEnabled(false);
    cmbBookSize = combo("cmbBookSize", true);
    cmbColor = combo("cmbColor", true);
    cmbFrame = combo("cmbFrame", true);
    txtBoundPrice = edit("txtBoundPrice");
    txtRemark = edit("txtRemark", 200);
    cmbCarrier = combo("cmbCarrier", false);
    chkStore = new QCheckBox(QStringLiteral("直接典藏"));
    chkStore->setObjectName(QStringLiteral("chkStore"));
    fraStore = new QWidget;
    fraStore->setObjectName(QStringLiteral("fraStore"));
    txtPropNo = edit("txtPropNo", 20);
    txtBarCode = edit("txtBarCode", 40);
    cmbCallNo = combo("cmbCallNo", false);
    cmbBookStatCode = combo("cmbBookStatCode", false);
    cmbDisLocation = combo("cmbDisLocation", false);
    chkLt = new QCheckBox(QStringLiteral("送交流通"));
    chkLt->setObjectName(QStringLiteral("chkLt"));
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // With autoDefault off on both buttons, Enter in a line edit does not press one of them and
    // close a half-filled dialog.
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("装订号："), txtBindNo);
    form->addRow(QStringLiteral("装订名："), txtBindName);
    form->addRow(QStringLiteral("起止年度："), txtBgnEndYear);
    form->addRow(QStringLiteral("起止卷期："), txtBgnEndVol);
    form->addRow(QStringLiteral("合订本价格："), txtBoundEditPrice);
    form->addRow(QStringLiteral("索书号："), cmbCallNoPre);
    form->addRow(QStringLiteral("书脊题名："), txtSpineTitle);
    form->addRow(QStringLiteral("期数："), txtQtyOfBind);
    form->addRow(QStringLiteral("开本："), cmbBookSize);
    form->addRow(QStringLiteral("颜色："), cmbColor);
    form->addRow(QStringLiteral("装帧："), cmbFrame);
    form->addRow(QStringLiteral("装订价格："), txtBoundPrice);
    form->addRow(QStringLiteral("说明："), txtRemark);
    form->addRow(QStringLiteral("载体类型："), cmbCarrier);
    form->addRow(QString(), chkStore);
    auto *storeForm = new QFormLayout(fraStore);
    storeForm->setContentsMargins(0, 0, 0, 0);
    storeForm->addRow(QStringLiteral("财产号："), txtPropNo);
    storeForm->addRow(QStringLiteral("条码号："), txtBarCode);
    storeForm->addRow(QStringLiteral("索书号："), cmbCallNo);
    storeForm->addRow(QStringLiteral("书刊状态："), cmbBookStatCode);
    storeForm->addRow(QStringLiteral("分配地："), cmbDisLocation);
    storeForm->addRow(QString(), chkLt);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(fraStore);
    box->addLayout(buttons);
    resize(520, 480);
    // setChecked does not send clicked, so chkStore_Click does not run for the remembered tick,
    // and the frame's visibility has to be set here as well.
    chkStore->setChecked(LIB_UserSettings()->value(kStoreSetting, false).toBool());
    fraStore->setVisible(chkStore->isChecked());

    txtBoundPrice->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtBindName, &OneCellBox::accepted, this, [this] { cmdOk_Click(); });
    connect(txtSpineTitle, &OneCellBox::accepted, this, [this] { cmdOk_Click(); });
    // activated answers the worker's choice, not setCurrentIndex or setEditText, so loading a
    // stored volume does not look up a price and overwrite the stored ones.
    connect(cmbBookSize, &QComboBox::activated, this, [this] { cmbBookSize_Click(); });
    connect(chkStore, &QCheckBox::clicked, this, [this] { chkStore_Click(); });
}

// The tick goes into the user's settings at once, so it is remembered even when the dialog is then
// cancelled.
void frmOldBindBound::chkStore_Click()
{
    fraStore->setVisible(chkStore->isChecked());
    LIB_UserSettings()->setValue(kStoreSetting, chkStore->isChecked());
    adjustSize();
}

void frmOldBindBound::showEvent(QShowEvent *e)
{
    // the record's call numbers, as the caller has put them into the proposal's list
    const QString kept = cmbCallNo->currentText();
    // Rebuilt at each showing, because the caller may fill cmbCallNoPre after Form_Load. An
    // earlier choice is found again by its text: with "A" and "B" listed, a kept "B" gives
    // position 1, a vanished "C" falls back to 0, and an empty list gives -1, which
    // blnStoreFieldsValid refuses when circulation is ticked.
    cmbCallNo->clear();
    for (int i = 0; i < cmbCallNoPre->count(); ++i)
        cmbCallNo->addItem(cmbCallNoPre->itemText(i));
    const int at = cmbCallNo->findText(kept);
    cmbCallNo->setCurrentIndex(at >= 0 ? at : (cmbCallNo->count() > 0 ? 0 : -1));
    QDialog::showEvent(e);
}

// Stops at the first field that fails. The property number is required whenever volumes are stored
// at once, the barcode and call number only when chkLt is ticked too. The cleaned texts are
// written back, so the worker sees what will be recorded.
bool frmOldBindBound::blnStoreFieldsValid()
{
    txtPropNo->setText(txtPropNo->text().trimmed().toUpper());
    txtBarCode->setText(txtBarCode->text().trimmed().toUpper());
    const auto refuse = [this](const QString &message, QWidget *field) {
        platform::showMessageBox(platform::MsgIcon::Warning, message, windowTitle());
        field->setFocus();
        return false;
    };
    if (txtPropNo->text().isEmpty())
        return refuse(QStringLiteral("财产号不能为空。"), txtPropNo);
    if (chkLt->isChecked() && txtBarCode->text().isEmpty())
        return refuse(QStringLiteral("条码号不能为空。"), txtBarCode);
    if (chkLt->isChecked() && cmbCallNo->currentIndex() < 0)
        return refuse(QStringLiteral("索书号不能为空。"), cmbCallNo);
    return true;
}

// The limit becomes the larger of 60 and the text's own length: a stored title of 75 characters
// sets it to 75, one of 20 sets it to 60.
void frmOldBindBound::putText(OneCellBox *box, const QString &text)
{
    box->setEditMaxLength(std::max<int>(kTypedMax, int(text.size())));
    box->setText(text);
}

void frmOldBindBound::Form_Load()
{
    // Cleared before anything is loaded, so that an early return after a failed read also leaves
    // the owner with "not confirmed".
    if (m_owner)
        m_owner->m_blnOK = false;
    // Column 0 of m_varBooksize is the key for the price look-up, column 1 the text shown. The
    // table stays in a member because cmbBookSize_Click needs it after loading.
    if (intLoadBookSizes(m_varBooksize) != 0) {
        LIB_ShowError();
        return;
    }
    cmbBookSize->clear();
    for (int r = 0; r < m_varBooksize.rowCount; ++r)
        cmbBookSize->addItem(m_varBooksize.text(1, r));
    // Qt selects the first item added to an empty combo box. Setting -1 here, and for the colour,
    // frame and carrier below, keeps that item from passing as a choice nobody made.
    cmbBookSize->setCurrentIndex(-1);
    DbResult values;
    if (intLoadChkCfgValues(QStringLiteral("color"), values) != 0) {
        LIB_ShowError();
        return;
    }
    cmbColor->clear();
    for (int r = 0; r < values.rowCount; ++r)
        cmbColor->addItem(values.text(0, r));
    if (intLoadChkCfgValues(QStringLiteral("frame"), values) != 0) {
        LIB_ShowError();
        return;
    }
    cmbFrame->clear();
    for (int r = 0; r < values.rowCount; ++r)
        cmbFrame->addItem(values.text(0, r));
    cmbCarrier->clear();
    for (int r = 0; r < g_varCarrier.rowCount; ++r)
        cmbCarrier->addItem(g_varCarrier.text(1, r));
    cmbCarrier->setCurrentIndex(-1);
    cmbColor->setCurrentIndex(-1);
    cmbFrame->setCurrentIndex(-1);
    cmbBookStatCode->clear();
    for (const char *state : kBookStates)
        cmbBookStatCode->addItem(QString::fromUtf8(state));
    cmbBookStatCode->setCurrentIndex(0);
    cmbDisLocation->clear();
    for (int r = 0; r < g_varLocations.rowCount; ++r)
        cmbDisLocation->addItem(g_varLocations.text(1, r));
    cmbDisLocation->setCurrentIndex(g_varLocations.rowCount > 0 ? 0 : -1);
    // For a new volume the load ends with the lists; the binding window puts in the values.
    if (m_intType != 2)
        return;
    VolumeRecord rec;
    if (intLoadVolumeRecord(m_strBindNo, rec) != 0) {
        LIB_ShowError();
        return;
    }
    txtBindNo->setText(m_strBindNo);
    putText(txtBindName, rec.Title);
    txtBgnEndYear->setText(rec.YearText);
    txtBgnEndVol->setText(rec.Range);
    txtBoundEditPrice->setText(rec.EditPrice);
    // setEditText shows the stored value even when the list does not hold it, here and for the
    // size, colour and frame. The size's list position stays -1, so the stored prices are left as
    // they are.
    cmbCallNoPre->setEditText(rec.CallNo);
    putText(txtSpineTitle, rec.SpineTitle);
    txtQtyOfBind->setText(rec.Qty);
    cmbBookSize->setEditText(rec.BookSize);
    cmbColor->setEditText(rec.Color);
    cmbFrame->setEditText(rec.Frame);
    txtBoundPrice->setText(rec.BindPrice);
    txtRemark->setText(rec.Remark);
    setCarrierCode(rec.CarrierCode);
}

// setCurrentIndex does not send activated, so the price look-up has to be called by hand.
void frmOldBindBound::chooseBookSize(int index)
{
    cmbBookSize->setCurrentIndex(index);
    cmbBookSize_Click();
}

// Does nothing when no list row stands behind the size, as with a typed one. Otherwise the volume
// price moves by the change in the binding price: with 20.00 for binding in a volume price of
// 120.00, a new binding price of 25.00 gives 25.00 + 120.00 - 20.00 = 125.00.
void frmOldBindBound::cmbBookSize_Click()
{
    const int i = cmbBookSize->currentIndex();
    if (i < 0 || i >= m_varBooksize.rowCount)
        return;
    Cents price = 0;
    bool found = false;
    // a failed look-up is reported and ends nothing of the caller's: the boxes stay
    if (intLoadBindPrice(m_strBookBinderCode, m_varBooksize.text(0, i), price, found) != 0) {
        LIB_ShowError();
        return;
    }
    // Both amounts are read before either box is written; once txtBoundPrice holds the new price,
    // the old one needed for the difference is gone.
    const Cents before = amountOf(txtBoundPrice);
    const Cents volume = amountOf(txtBoundEditPrice);
    txtBoundPrice->setText(strDotMoney(price));
    txtBoundEditPrice->setText(strPlainMoney(price + volume - before));
}

// The filter sees a key press before the box acts on it, so m_keyDownPrice holds the amount before
// the edit. The release adds the difference: typing 5 after a 2, with a volume price of 102, gives
// 25 + 102 - 2 = 125. Events are passed on, so the box still gets its keys.
bool frmOldBindBound::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtBoundPrice) {
        if (e->type() == QEvent::KeyPress) {
            m_keyDownPrice = amountOf(txtBoundPrice);
        } else if (e->type() == QEvent::KeyRelease) {
            const Cents now = amountOf(txtBoundPrice);
            txtBoundEditPrice->setText(strPlainMoney(now + amountOf(txtBoundEditPrice) - m_keyDownPrice));
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmOldBindBound::setCarrierCode(const QString &code)
{
    m_strCarrierCode = code;
    cmbCarrier->setCurrentIndex(code.isEmpty() ? -1 : intFindInArray(g_varCarrier, code));
}

// Holdings is filled only for a new volume with direct storing ticked; otherwise it keeps its
// defaults. Nothing is checked here, so cmdOk_Click runs blnStoreFieldsValid before it confirms.
VolumeRecord frmOldBindBound::udtRecord() const
{
    VolumeRecord r;
    r.Title = txtBindName->text();
    r.YearText = txtBgnEndYear->text();
    r.Range = txtBgnEndVol->text();
    r.EditPrice = txtBoundEditPrice->text();
    r.CallNo = cmbCallNoPre->currentText();
    r.SpineTitle = txtSpineTitle->text();
    r.Qty = txtQtyOfBind->text();
    r.BookSize = cmbBookSize->currentText();
    r.Color = cmbColor->currentText();
    r.Frame = cmbFrame->currentText();
    r.BindPrice = txtBoundPrice->text();
    r.Remark = txtRemark->text();
    const int c = cmbCarrier->currentIndex();
    // A carrier chosen in the list wins; without one the code last given to setCarrierCode is
    // written back, so saving does not lose a code the list lacks.
    r.CarrierCode = c >= 0 && c < g_varCarrier.rowCount ? g_varCarrier.text(0, c) : m_strCarrierCode;
    if (m_intType == 1 && chkStore->isChecked()) {
        DirectStore &h = r.Holdings;
        h.Store = true;
        h.Circulate = chkLt->isChecked();
        h.BatchNo = m_strBindBatchNo;
        h.PropNo = txtPropNo->text().trimmed().toUpper();
        h.BarCode = txtBarCode->text().trimmed().toUpper();
        h.CallNo = cmbCallNo->currentText();
        // The code is 41 plus the list position, so "阅览" at position 2 becomes "43". This holds
        // only while kBookStates keeps its order. No choice (-1) counts as position 0 and gives
        // "41".
        h.BookStatCode = QString::number(41 + std::max(0, cmbBookStatCode->currentIndex()));
        const int place = cmbDisLocation->currentIndex();
        h.DisLocation
            = place >= 0 && place < g_varLocations.rowCount ? g_varLocations.text(0, place) : QString();
    }
    return r;
}

// A new volume is not written here: the flag is set and the owner reads the boxes afterwards. In
// mode 2 the flag stays false, as Form_Load left it, so it does not tell whether a stored volume
// was saved.
void frmOldBindBound::cmdOk_Click()
{
    if (m_intType == 1) {
        if (chkStore->isChecked() && !blnStoreFieldsValid())
            return;
        if (m_owner)
            m_owner->m_blnOK = true;
        accept();
        return;
    }
    if (m_intType != 2)
        return;
    const VolumeRecord rec = udtRecord();
    // A failed save or a vanished volume leaves the dialog open with the worker's entries still in
    // the boxes.
    switch (enmSaveVolumeRecord(m_strBindNo, m_strMarcRecNo, rec)) {
    case VolumeSaveStatus::Failed:
        LIB_ShowError();
        return;
    case VolumeSaveStatus::Gone:
        platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("该合订本已不存在。"), kBindCaption);
        return;
    case VolumeSaveStatus::Saved:
        break;
    }
    // Reached only after a successful save, so the owner's row does not show values the database
    // refused.
    if (m_owner)
        m_owner->subRewriteVolumeRow(rec);
    accept();
}

// Closing by Esc or the title bar skips this method; the flag is then still false from Form_Load,
// since only a confirmed new volume sets it.
void frmOldBindBound::cmdCancel_Click()
{
    if (m_owner)
        m_owner->m_blnOK = false;
    reject();
}
