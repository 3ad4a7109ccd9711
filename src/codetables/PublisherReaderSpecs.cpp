/*
 * Describes three code tables (publishers, priority readers, property-account categories) as data
 * for the general code editor, and opens the category editor. Each function fills a CodeEditorSpec
 * with the table, the boxes, the messages and the tables that block a delete; hooks cover what
 * differs in the procedure call or must follow a load or save. The order of the fields carries
 * meaning: the editor takes field 0 as the key and field 1 as the name, and passes the values to
 * the procedures in this order.
 */
#include "codetables/CodeTableEdit.h"
#include "codetables/frmOptCode.h"
#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/OperLog.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"
#include "shell/CommandTable.h"

#include <QWidget>

namespace {

// One box of an editor. The label must end with its colon, because the grid caption is the label
// without its last character.
struct FieldText
{
    const char *label;
    const char *column;
    int maxLength;
};

// Boxes <prefix>0.. with the labels, the grid showing box k-1 in column k.
void addFields(CodeEditorSpec &s, const QString &prefix, std::initializer_list<FieldText> fields)
{
    int i = 0;
    for (const FieldText &f : fields) {
        const QString label = QString::fromUtf8(f.label);
        s.fields.append(
            { prefix + QString::number(i++), label, QString::fromLatin1(f.column), f.maxLength, true });
        // "邮编：" becomes the caption "邮编". Captions are appended in field order, so those of extra
        // columns have to be added after this call.
        s.gridCaptions << label.chopped(1);
    }
}

} // namespace

// Publishers: names must be unique, and values are trimmed before they are compared or written.
CodeEditorSpec LIB_PublisherEditorSpec()
{
    CodeEditorSpec s;
    s.window = QStringLiteral("frmOptPublMan");
    s.caption = QStringLiteral("发行商管理");
    s.table = QStringLiteral("publish_busi");
    s.grid = QStringLiteral("spdPublisher");
    addFields(s, QStringLiteral("txtPublisher"),
        { { "发行商代码：", "publ_code", 3 }, { "发行商名称：", "publ_name", 50 },
            { "地址：", "publ_address", 50 }, { "邮编：", "publ_postcode", 10 },
            { "电话：", "publ_tele", 20 }, { "传真：", "publ_fax", 20 }, { "FTP地址：", "publ_ftp", 50 },
            { "WWW地址：", "url", 50 }, { "EMAIL：", "publ_email", 50 }, { "开户行：", "publ_acct_bank", 50 },
            { "联系人：", "contact", 20 }, { "帐号：", "publ_acct_no", 40 } });
    s.trimValues = true;
    s.nameUnique = true;
    // The name is looked up after the test for an empty name, so an empty box gets its own message
    // and not the one for a repeated name.
    s.nameTestFirst = false;
    s.nameRepeated = QStringLiteral("发行商名称重复。");
    s.codeEmpty = QStringLiteral("ESC101");
    s.nameEmptyNew = s.nameEmptyEdit = QStringLiteral("ESC123");
    s.keyExists = QStringLiteral("ESC102");
    const QString code = QStringLiteral("publ_code");
    // A publisher whose code still stands in one of these four tables can't be deleted; they are
    // asked in this order and the first hit stops the delete.
    for (const char *table : { "peri_asord_cata", "peri_ord_lst", "asord_cata", "order_record" })
        s.deleteRefs.append({ QString::fromLatin1(table), code, QStringLiteral("ESC103") });
    s.printTitle = QStringLiteral("发行商");
    s.emptyKeepsCodeEnabled = false;
    // the flag and two texts that the server takes besides the columns
    s.callText = [](const QString &procedure, const QStringList &values) {
        return LIB_CodeCallText(procedure, values) + QStringLiteral(",0,'',''");
    };
    // Runs after each successful load of the grid, thus also after a save or delete. A failure
    // here is shown but doesn't undo the load.
    s.afterLoad = [] {
        if (intLoadPublisher(QStringLiteral("-1")) != 0)
            LIB_ShowError();
    };
    return s;
}

// Priority readers: no test for repeated names, but the length of a new name is checked against
// the size the database declares for the column.
CodeEditorSpec LIB_PriorityReaderEditorSpec()
{
    CodeEditorSpec s;
    s.window = QStringLiteral("frmOptPriord");
    s.caption = QStringLiteral("优先阅览者管理");
    s.table = QStringLiteral("prio_reader");
    s.grid = QStringLiteral("spdSPrioReader");
    addFields(s, QStringLiteral("txtPrioReader"),
        { { "阅览者代码：", "prio_reader_code", 6 }, { "阅览者名称：", "prio_reader_name", 20 },
            { "地址：", "prio_reader_addr", 30 }, { "邮编：", "postcode", 10 },
            { "电话：", "prio_reader_tele", 20 }, { "EMAIL：", "prio_reader_email", 50 } });
    s.codeEmpty = QStringLiteral("ESC120");
    s.nameEmptyNew = s.nameEmptyEdit = QStringLiteral("ESC128");
    s.keyExists = QStringLiteral("ESC121");
    // The message is put together from this text, the column size and the unit: a size of 20 gives
    // "E阅览者名称最大长度为20位". Leaving nameTooLong empty would switch the check off.
    s.nameTooLong = QStringLiteral("E阅览者名称最大长度为");
    s.nameTooLongUnit = QStringLiteral("位");
    const QString code = QStringLiteral("prio_reader_code");
    s.deleteRefs = { { QStringLiteral("prio_read_lst"), code, QStringLiteral("ESC122") },
        { QStringLiteral("m_prio_read_noti"), code, QStringLiteral("ESC122") } };
    s.printTitle = QStringLiteral("优先阅览者");
    s.closeOnLoadFailure = false;
    s.emptyKeepsCodeEnabled = false;
    return s;
}

// Property-account categories: the one editor here with its own update and delete procedures and a
// column without a box.
CodeEditorSpec LIB_CategoryEditorSpec()
{
    CodeEditorSpec s;
    s.window = QStringLiteral("frmOptMaxNumber");
    s.caption = QStringLiteral("财产帐类目设置");
    s.table = QStringLiteral("max_number");
    s.grid = QStringLiteral("spdMax_Number");
    addFields(s, QStringLiteral("txtMax"),
        { { "财产帐代码：", "class_type_code", 2 }, { "财产帐名称：", "class_type_name", 20 },
            { "财产号前缀：", "prop_prefix", 10 }, { "当前财产最大号：", "max_prop_no", 20 },
            { "批次流水号前缀：", "check_batch_prefix", 10 },
            { "批次流水号长度：", "batch_serial_width", 6 } });
    // The hidden box is still loaded with its row and still goes into the call as the fourth
    // value. These indexes follow the field list above and must move with it.
    s.fields[3].hidden = true;
    s.fields[4].readOnly = s.fields[5].readOnly = true;
    // The worker is shown in the grid and has no box, so the value doesn't come back through the
    // call arguments; callText adds the current one.
    s.extraColumns = { QStringLiteral("resp_wkr") };
    s.gridCaptions << QStringLiteral("经手人");
    s.codeEmpty = QStringLiteral("E请输入财产帐代码");
    s.nameEmptyNew = s.nameEmptyEdit = QStringLiteral("E请输入财产帐名称");
    s.keyExists = QStringLiteral("E代码重复！");
    s.updateProc = QStringLiteral("update02_max_number");
    s.deleteProc = QStringLiteral("DELETE01_MAX_NUMBER");
    s.insertEmptyFlag = 0;
    s.printTitle = QStringLiteral("财产帐参数");
    s.closeOnLoadFailure = false;
    s.emptyKeepsCodeEnabled = false;
    // the serial width goes as the number it begins with, then the worker who saves
    s.callText = [](const QString &procedure, const QStringList &values) {
        // The first five values go as they are. The sixth is cut to a whole number and sent
        // without quotes, so 6.8 would go as 6.
        return LIB_CodeCallText(procedure, values.mid(0, 5)) + u','
            + QString::number(qint64(LIB_Val(values.value(5)))) + u',' + LIB_SqlStr(LIB_GetEnv(4).toString());
    };
    // The category is saved; a shared list that fails to reload keeps its rows, and is told.
    s.afterSave = [] {
        if (LIB_LoadMaxNumberList() != 0)
            LIB_ShowError();
    };
    return s;
}

// The editor is opened from the property-account window and not by a command of the main
// window, so it asks for the right of the property-number settings itself.
const QString kCategoryEditorRight = QStringLiteral("5015");

// Null when the right is refused or the window can't be loaded; otherwise the window, shown and
// brought to the front.
QWidget *LIB_OpenCategoryEditor(QWidget *owner)
{
    if (!LIB_CheckRight(kCategoryEditorRight, 0, true))
        return nullptr;
    QWidget *w = LIB_LoadFeatureWindow(QStringLiteral("frmOptMaxNumber"));
    if (!w) {
        LIB_ShowError();
        return nullptr;
    }
    // Qt::Window keeps the editor a window of its own under the new parent. setParent hides a
    // widget, so show must come after it.
    if (owner && w->parentWidget() != owner)
        w->setParent(owner, w->windowFlags() | Qt::Window);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
