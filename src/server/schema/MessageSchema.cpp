// The message table msg_mst and its start-up rows: every message code the client
// shows through its message routine. The code's first letter is the kind of box
// (E error, I information, W warning, Q and S questions); "%S" takes the caller's
// extra text, "\N" breaks the line.

#include "server/Catalog.h"
#include "server/schema/StartupRows.h"

namespace server {

namespace {

    // Messages travel from a constant array of these pairs to the table msg_mst: the array is
    // turned into a list of two-text rows, and the catalogue step that declares the table also
    // names the function that inserts them. Both members point at string literals, which live as
    // long as the program, so nothing here owns or frees memory.
    struct MessageRow
    {
        // Becomes msg_id, the primary key: it must be unique in the array and fit the column's
        // width of 6, as "ECM002" does exactly.
        const char *id;
        // UTF-8 text for msg_content, declared with a size of 400. Two codes may carry the same
        // text, as EQK101 and EQK126 do.
        const char *content;
    };

    // The array takes its size from its entries, so a new message needs only a new line here. A
    // line break marker is written "\\N" in the source, as in WCF007, so that the stored text
    // holds a backslash and an N; "%S" needs no escape and is stored as it stands.
    const MessageRow kMessages[] = {
        // common
        { "ECM002", "操作失败，请与系统管理员联系！" },
        { "ECM010", "数据重复，不能保存！" },
        { "ECM011", "该记录已经被其他记录引用，不能删除！" },
        { "ECM012", "数据库操作出错，请与系统管理员联系！" },
        { "ECM204", "无效的参数，操作失败！" },
        { "ECM205", "数值溢出，操作失败！" },
        { "ECM206", "程序运行出错，请与系统管理员联系！" },
        { "QCM000", "确定要退出系统吗？" },
        { "QCM003", "确定要删除选中的记录吗？" },
        { "WCM003", "当前记录已修改但未保存，放弃修改吗？" },
        { "ICM002", "保存成功！" },
        // login and rights
        { "ECM500", "该工作人员不存在，请重新输入！" },
        { "ECM501", "该工作人员已被停用，不能登录！" },
        { "ECM502", "口令错误，请重新输入！" },
        { "ECM503", "本机不是该工作人员登记的计算机，不能登录！" },
        { "ECM504", "您没有使用该功能的权限[%S]！" },
        { "ECM510", "新口令与确认口令不一致，请重新输入！" },
        { "QCM501", "确定要退出登录吗？" },
        // code tables
        { "ECF001", "代码不能为空！" },
        { "ECF007", "定长字段的宽度必须大于0！" },
        { "QCF002", "确定要进行结算处理吗？" },
        { "WCF001", "放弃当前的处理，重新载入数据吗？" },
        { "WCF006", "确定要取消结算吗？" },
        { "WCF007", "该经费账户已被使用，不能删除！\\N将其标记为不使用吗？" },
        { "WCF010", "确定要删除选中的作废财产号吗？" },
        { "WCF011", "文件已经存在，覆盖它吗？" },
        { "ESC101", "发行商代码不能为空！" },
        { "ESC102", "该发行商代码已经存在！" },
        { "ESC103", "该发行商已经被使用，不能删除！" },
        { "ESC105", "装订商代码不能为空！" },
        { "ESC106", "该装订商代码已经存在！" },
        { "ESC107", "该装订商已经被使用！" },
        { "ESC113", "开本代码不能为空！" },
        { "ESC114", "该处理代码已经存在！" },
        { "ESC115", "该处理方式已经被使用，不能删除！" },
        { "ESC117", "该级别代码已经存在！" },
        { "ESC118", "该期刊级别已经被使用，不能删除！" },
        { "ESC120", "阅览者代码不能为空！" },
        { "ESC121", "该阅览者代码已经存在！" },
        { "ESC122", "该阅览者已经被使用，不能删除！" },
        { "ESC123", "发行商名称不能为空！" },
        { "ESC124", "装订商名称不能为空！" },
        { "ESC127", "名称不能为空！" },
        { "ESC128", "阅览者名称不能为空！" },
        { "ESC129", "该开本代码已经存在！" },
        { "ESC130", "该开本已经被装订价格使用，不能删除！" },
        { "ESC131", "该开本已经被装订价格使用，不能停用！" },
        { "ESC201", "期刊%S已经属于该级别！" },
        { "ESC202", "期刊%S已经分配给该阅览者！" },
        { "ESC203", "该装订商的这种开本已有装订价格！" },
        // searches and MARC records
        { "EBM003", "去掉停用词后检索词为空，请重新输入！" },
        { "IBM004", "没有找到该出版社代码对应的出版社！" },
        { "QBM003", "该记录格式错误，不能读入。跳过该记录继续读吗？" },
        { "ELT284", "年度批次必须是7位（如2024-01），截止日期必须是有效日期！" },
        // serials
        { "EQK001", "请输入检索条件！" },
        { "EQK002", "没有找到符合条件的期刊！" },
        { "EQK101", "年度批次必须是7位，如2024-01！" },
        { "EQK102", "该征订目录已经存在！" },
        { "EQK103", "征订号不能为空！" },
        { "EQK112", "没有找到符合条件的订购记录！" },
        { "EQK126", "年度批次必须是7位，如2024-01！" },
        { "EQK132", "没有找到符合条件的数据！" },
        { "EQK140", "没有找到符合条件的征订记录！" },
        { "EQK145", "该征订号在本征订目录中已经存在！" },
        { "EQK146", "该订购目录已经存在！" },
        { "EQK205", "请选择出版频率！" },
        { "EQK206", "请选择载体类型！" },
        { "EQK208", "请选择币种！" },
        { "EQK210", "请至少选择中文或外文一种语种！" },
        { "EQK215", "没有可以预览的数据！" },
        { "EQK216", "没有找到重复的记录！" },
        { "EQK600", "没有找到符合条件的记录！" },
        { "EQK611", "财产号不能为空！" },
        { "EQK612", "第%S行的财产号在财产账中已经存在！" },
        { "EQK633", "没有找到在架的期刊！" },
        { "EQK640", "该索书号已经存在！" },
        { "EQK673", "来源字段名不能为空！" },
        { "EQK674", "MARC字段号必须是3位！" },
        { "EQK675", "MARC子字段标识必须是1位！" },
        { "EQK676", "没有找到已下架的期刊！" },
        { "EQK680", "没有找到符合条件的记录！" },
        { "EQK683", "没有可以统计的订户！" },
        { "QQK102", "确定要删除选中的征订目录吗？" },
        { "QQK200", "将选中的MARC记录关联到当前订购记录吗？" },
        { "QQK204", "第%S条记录保存失败，继续处理下一条记录吗？" },
    };

    // Builds the complete list in memory before one call to insertRows, and hands that call's
    // result back to the step as its own.
    bool fillMessages(platform::Database &db)
    {
        QList<QStringList> rows;
        // fromUtf8 decodes the bytes explicitly, which the Chinese texts need. Each row is code
        // first, then text, matching the column names given to insertRows below; changing one
        // order without the other would put texts under the wrong column.
        for (const MessageRow &m : kMessages)
            rows.append({ QString::fromUtf8(m.id), QString::fromUtf8(m.content) });
        return insertRows(
            db, QStringLiteral("msg_mst"), { QStringLiteral("msg_id"), QStringLiteral("msg_content") }, rows);
    }

} // namespace

// Registers the table and its filling as one step. fillMessages is passed as a function, not
// called here; it gets its database when the step runs it.
void addMessageSchema(Catalog &c)
{
    // notNull follows msg_id and applies to it, while msg_content is left without that constraint.
    // The table and column names are repeated in fillMessages, so a rename has to be made in both
    // places.
    c.step(1050, QStringLiteral("messages: msg_mst"))
        .table(TableDef(QStringLiteral("msg_mst"))
                   .text(QStringLiteral("msg_id"), 6)
                   .notNull()
                   .text(QStringLiteral("msg_content"), 400)
                   .primaryKey(QStringLiteral("PK_MSG_MST"), { QStringLiteral("msg_id") }))
        .run(fillMessages);
}

} // namespace server
