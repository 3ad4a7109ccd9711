#include "codetables/frmOptBindPrice.h"
#include "codetables/frmOptCode.h"
#include "codetables/frmOptFundSrc.h"
#include "codetables/frmOptLevelMan.h"
#include "codetables/frmOptPickList.h"
#include "shell/CommandTable.h"

namespace {

CodeEditorSpec binderSpec()
{
    CodeEditorSpec s;
    s.window = QStringLiteral("frmOptBinder");
    s.caption = QStringLiteral("装订商管理");
    s.table = QStringLiteral("bookbinder");
    s.grid = QStringLiteral("spdBinder");
    const char *labels[] = { "装订商代码：", "装订商名称：", "简称：", "地址：", "邮编：", "电话：", "传真：",
        "FTP地址：", "EMAIL：", "开户行：", "帐号：", "联系人：" };
    const char *columns[] = { "bookbinder_code", "bookbinder_name", "bookbinder_short", "bookbinder_addr",
        "bookbinder_post", "bookbinder_tele", "bookbinder_fax", "bookbinder_ftp", "bookbinder_email",
        "bookbinder_acct_bank", "bookbinder_acct_no", "cont_wkr" };
    const int widths[] = { 3, 50, 10, 30, 10, 20, 20, 50, 50, 40, 40, 20 };
    s.gridCaptions << QStringLiteral("使用标志");
    for (int i = 0; i < 12; ++i) {
        s.fields.append({ QStringLiteral("txtBinder%1").arg(i), QString::fromUtf8(labels[i]),
            QString::fromLatin1(columns[i]), widths[i], true });
        s.gridCaptions << QString::fromUtf8(labels[i]).chopped(1);
    }
    s.flagColumn = QStringLiteral("bookbinder_flag");
    s.flagFirst = true;
    s.nameUnique = true;
    s.nameRepeated = QStringLiteral("装订商名称重复。");
    s.codeEmpty = QStringLiteral("ESC105");
    s.nameEmptyNew = s.nameEmptyEdit = QStringLiteral("ESC124");
    s.keyExists = QStringLiteral("ESC106");
    const QString code = QStringLiteral("bookbinder_code");
    s.untickRefs = { { QStringLiteral("bind_price"), code,
                         QStringLiteral("该装订商已经使用，如要置为不使用请将装订价格相应记录删除。") },
        { QStringLiteral("bind_batch_lst"), code, QStringLiteral("ESC107") } };
    s.deleteRefs = { { QStringLiteral("bind_price"), code, QStringLiteral("ESC107") },
        { QStringLiteral("bind_batch_lst"), code, QStringLiteral("ESC107") } };
    s.printTitle = QStringLiteral("装订商");
    s.closeOnLoadFailure = false;
    return s;
}

CodeEditorSpec bookSizeSpec()
{
    CodeEditorSpec s;
    s.window = QStringLiteral("frmOptBookSize");
    s.caption = QStringLiteral("开本管理");
    s.table = QStringLiteral("book_size");
    s.grid = QStringLiteral("spdBookSize");
    s.fields = { { QStringLiteral("txtSizeCode"), QStringLiteral("开本代码："),
                     QStringLiteral("book_size_code"), 3, false },
        { QStringLiteral("txtSizeName"), QStringLiteral("开本名称："), QStringLiteral("book_size_name"), 20,
            true } };
    s.flagColumn = QStringLiteral("code_use_flag");
    s.gridCaptions = { QStringLiteral("开本代码"), QStringLiteral("开本名称"), QStringLiteral("使用标志") };
    s.codeEmpty = QStringLiteral("ESC113");
    s.keyExists = QStringLiteral("ESC129");
    const QString code = QStringLiteral("book_size_code");
    s.untickRefs = { { QStringLiteral("bind_price"), code, QStringLiteral("ESC131") } };
    s.deleteRefs = { { QStringLiteral("bind_price"), code, QStringLiteral("ESC130") } };
    s.printTitle = QStringLiteral("开本");
    s.emptyKeepsCodeEnabled = false;
    s.emptyKeepsFields = true;
    s.emptyDisablesSave = false;
    return s;
}

CodeEditorSpec twoFieldSpec(const QString &window, const QString &caption, const QString &table,
    const QString &grid, const CodeField &code, const CodeField &name, const QString &keyExists,
    const CodeReference &used, const QString &title)
{
    CodeEditorSpec s;
    s.window = window;
    s.caption = caption;
    s.table = table;
    s.grid = grid;
    s.fields = { code, name };
    s.gridCaptions = { code.label.chopped(1), name.label.chopped(1) };
    s.codeEmpty = QStringLiteral("E代码为空 ");
    s.nameEmptyNew = QStringLiteral("E名称为空 ");
    s.keyExists = keyExists;
    s.nameEmptyEdit = QStringLiteral("ESC127");
    s.nameEmptyEditFocus = false;
    s.deleteRefs = { used };
    s.printTitle = title;
    s.clearAfterWrite = true;
    s.emptyKeepsCodeEnabled = false;
    return s;
}

} // namespace

CodeEditorSpec LIB_CodeEditorSpec(const QString &window)
{
    if (window == QLatin1String("frmOptBinder"))
        return binderSpec();
    if (window == QLatin1String("frmOptBookSize"))
        return bookSizeSpec();
    if (window == QLatin1String("frmOptPublMan"))
        return LIB_PublisherEditorSpec();
    if (window == QLatin1String("frmOptPriord"))
        return LIB_PriorityReaderEditorSpec();
    if (window == QLatin1String("frmOptMaxNumber"))
        return LIB_CategoryEditorSpec();
    if (window == QLatin1String("frmOptDealed")) {
        CodeEditorSpec s = twoFieldSpec(window, QStringLiteral("过刊处理方式管理"),
            QStringLiteral("peri_deal_code"), QStringLiteral("spdDeal"),
            { QStringLiteral("txtDealCode"), QStringLiteral("处理代码："), QStringLiteral("peri_deal_code"),
                1, false },
            { QStringLiteral("txtDealName"), QStringLiteral("处理名称："), QStringLiteral("peri_deal_name"),
                10, true },
            QStringLiteral("ESC114"),
            { QStringLiteral("peri_fin_deal"), QStringLiteral("peri_deal_code"), QStringLiteral("ESC115") },
            QStringLiteral("过刊处理方式"));
        s.emptyDisablesSave = false;
        return s;
    }
    return twoFieldSpec(QStringLiteral("frmOptLevel"), QStringLiteral("期刊级别管理"),
        QStringLiteral("peri_level"), QStringLiteral("spdSLevel"),
        { QStringLiteral("txtLevelCode"), QStringLiteral("级别代码："), QStringLiteral("level_code"), 1,
            false },
        { QStringLiteral("txtLevelName"), QStringLiteral("级别名称："), QStringLiteral("level_name"), 10,
            true },
        QStringLiteral("ESC117"),
        { QStringLiteral("kern_imp"), QStringLiteral("level_code"), QStringLiteral("ESC118") },
        QStringLiteral("期刊级别"));
}

namespace {

// The window, or nullptr (its failure pending) when its load failed.
template <typename Form> QWidget *loadedOrNull(Form *w)
{
    if (w->loadFailed()) {
        delete w;
        return nullptr;
    }
    return w;
}

} // namespace

void LIB_RegisterCodeTableWindows()
{
    for (const char *name : { "frmOptBinder", "frmOptBookSize", "frmOptDealed", "frmOptLevel",
             "frmOptPublMan", "frmOptPriord", "frmOptMaxNumber" }) {
        const QString window = QString::fromLatin1(name);
        LIB_RegisterFeatureWindow(
            window, [window] { return loadedOrNull(new frmOptCode(LIB_CodeEditorSpec(window))); });
    }
    for (const char *name : { "frmOptLocaSort", "frmOptPublSort" }) {
        const QString window = QString::fromLatin1(name);
        LIB_RegisterFeatureWindow(window, [window] { return new frmOptPickList(LIB_PickListSpec(window)); });
    }
    LIB_RegisterFeatureWindow(QStringLiteral("frmOptBindPrice"), [] { return new frmOptBindPrice; });
    LIB_RegisterFeatureWindow(QStringLiteral("frmOptFundSrc"), [] { return new frmOptFundSrc; });
    LIB_RegisterFeatureWindow(
        QStringLiteral("frmOptLevelMan"), [] { return loadedOrNull(new frmOptLevelMan); });
    LIB_RegisterFeatureWindow(QStringLiteral("frmOptPriordMan"),
        [] { return loadedOrNull(new frmOptLevelMan(LIB_ReaderTitlesSpec())); });
}
