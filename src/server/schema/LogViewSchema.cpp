// The catalogue of operation-log codes with the names the log viewers show, and the
// indexes that keep a search of the log by each of its conditions fast on a large log.

#include "server/Catalog.h"
#include "server/schema/StartupRows.h"

namespace server {

namespace {

    // Every code the client writes: code, name, captions of DATA1 to DATA3.
    const QList<QStringList> &logTypeRows()
    {
        static const QList<QStringList> rows {
            { "20010", "打印标签", "", "", "" },
            { "50001", "增加转入格式", "", "", "" },
            { "50002", "修改转入格式", "", "", "" },
            { "50003", "删除转入格式", "", "", "" },
            { "50004", "转入征订目录", "", "", "" },
            { "50005", "增加征订目录", "", "", "" },
            { "50006", "修改征订目录", "", "", "" },
            { "50007", "删除征订目录", "", "", "" },
            { "50008", "增加目录条目", "题名", "", "" },
            { "50009", "修改目录条目", "题名", "", "" },
            { "50010", "删除目录条目", "题名", "", "" },
            { "50011", "批量订购", "发行商", "年度批次", "征订号" },
            { "50012", "院系征订数据导入", "发行商", "年度批次", "分配地" },
            { "50013", "院系征订转入订购", "发行商", "年度批次", "" },
            { "50014", "增加订购目录", "发行商", "年度批次", "" },
            { "50015", "修改订购目录", "发行商", "年度批次", "" },
            { "50016", "删除订购目录", "发行商", "年度批次", "" },
            { "50017", "增加订购", "题名", "订购期", "" },
            { "50018", "修改订购", "题名", "订购期", "" },
            { "50019", "删除订购", "题名", "", "" },
            { "50020", "往年批量续订", "往年年度", "新的年度", "" },
            { "50021", "保存排架号", "年度批次", "分配地", "" },
            { "50022", "保存记到参数", "", "", "" },
            { "50023", "记到", "题名", "刊期", "" },
            { "50024", "撤销记到", "题名", "刊期", "" },
            { "50025", "增加期次", "题名", "刊期", "" },
            { "50026", "修改期次", "题名", "刊期", "" },
            { "50027", "删除期次", "题名", "刊期", "" },
            { "50028", "合并期次", "题名", "刊期", "" },
            { "50029", "删除全部期次", "题名", "", "" },
            { "50030", "移交", "题名", "", "" },
            { "50031", "收回", "题名", "", "" },
            { "50036", "生成合订本", "装订号", "", "" },
            { "50037", "调整合订本", "装订号", "", "" },
            { "50038", "删除合订本", "装订号", "", "" },
            { "50039", "合订本典藏", "", "", "" },
            { "50040", "合订本典藏取回", "", "", "" },
            { "50041", "单刊典藏", "", "", "" },
            { "50042", "单刊典藏取回", "", "", "" },
            { "50034", "过刊下架", "发行商", "征订号", "分配地" },
            { "50035", "过刊取回", "发行商", "征订号", "分配地" },
            { "50043", "过刊处理", "发行商", "征订号", "分配地" },
            { "50044", "处理过刊取回", "发行商", "征订号", "分配地" },
            { "50045", "删除财产号废号", "财产帐名称", "财产号废号", "财产号区间" },
            { "50046", "数据删除", "", "", "" },
            { "50047", "修改学科分类号", "学科名称", "", "" },
            { "50048", "学科导航初始化", "", "", "" },
            { "50049", "增加学科期刊", "学科名称", "", "" },
            { "50050", "移除学科期刊", "学科名称", "", "" },
            { "60042", "进入/退出模块", "模块", "", "" },
        };
        return rows;
    }

    // The rows of the codes the table does not hold yet.
    bool addMissingLogTypes(platform::Database &db)
    {
        for (const QStringList &row : logTypeRows()) {
            QVariantList values;
            for (const QString &v : row)
                values << (v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v));
            values << row.first();
            if (!db.execute(
                    QStringLiteral("INSERT INTO LOG_TYPE (LOG_TYPE, LOG_NAME, data_name1, data_name2, "
                                   "data_name3) SELECT ?, ?, ?, ?, ? FROM dual WHERE NOT EXISTS "
                                   "(SELECT 1 FROM LOG_TYPE WHERE LOG_TYPE=?)"),
                    values))
                return false;
        }
        return true;
    }

} // namespace

void addLogViewSchema(Catalog &c)
{
    const QString detl = QStringLiteral("LOG_DETL");
    c.step(3100, QStringLiteral("operation-log codes: LOG_TYPE; indexes of LOG_DETL for the log search"))
        .table(TableDef(QStringLiteral("LOG_TYPE"))
                   .text(QStringLiteral("LOG_TYPE"), 5)
                   .notNull()
                   .text(QStringLiteral("LOG_NAME"), 100)
                   .text(QStringLiteral("data_name1"), 40)
                   .text(QStringLiteral("data_name2"), 40)
                   .text(QStringLiteral("data_name3"), 40)
                   .primaryKey(QStringLiteral("PK_LOG_TYPE"), { QStringLiteral("LOG_TYPE") }))
        .index(detl, IndexDef { QStringLiteral("IDX_LOG_DETL_TYPE"), QStringList { "LOG_TYPE", "LOG_DATE" } })
        .index(detl, IndexDef { QStringLiteral("IDX_LOG_DETL_WKR"), QStringList { "WKR_NO", "LOG_DATE" } })
        .index(detl, IndexDef { QStringLiteral("IDX_LOG_DETL_COMP"), QStringList { "COMPUTER", "LOG_DATE" } })
        .index(detl, IndexDef { QStringLiteral("IDX_LOG_DETL_MARC"), QStringList { "MARC_REC_NO" } })
        .index(detl, IndexDef { QStringLiteral("IDX_LOG_DETL_PROP"), QStringList { "PROP_NO" } })
        .index(detl, IndexDef { QStringLiteral("IDX_LOG_DETL_CERT"), QStringList { "CERT_ID" } })
        .run([](platform::Database &db) {
            return insertRows(db, QStringLiteral("LOG_TYPE"),
                { "LOG_TYPE", "LOG_NAME", "data_name1", "data_name2", "data_name3" }, logTypeRows());
        });
    // Databases created before the import codes had their rows.
    c.step(3101, QStringLiteral("operation-log codes: LOG_TYPE rows of every code written"))
        .run(addMissingLogTypes);
    // ... and before the order catalogues' codes.
    c.step(3102, QStringLiteral("operation-log codes: the order catalogues' rows")).run(addMissingLogTypes);
    // ... and before batch ordering.
    c.step(3111, QStringLiteral("operation-log codes: batch ordering")).run(addMissingLogTypes);
    // ... and before the renewal of past years' orders.
    c.step(3144, QStringLiteral("operation-log codes: order renewal")).run(addMissingLogTypes);
    // ... and before the department order sheets.
    c.step(3155, QStringLiteral("operation-log codes: department order sheets")).run(addMissingLogTypes);
    // ... and before binding.
    c.step(3160, QStringLiteral("operation-log codes: binding")).run(addMissingLogTypes);
    // ... and before take-down and final disposal of back issues.
    c.step(3181, QStringLiteral("operation-log codes: take-down and disposal")).run(addMissingLogTypes);
    // ... and before the subject navigation.
    c.step(3182, QStringLiteral("operation-log codes: subject navigation")).run(addMissingLogTypes);
    // ... and before the data purge.
    c.step(3184, QStringLiteral("operation-log codes: data purge")).run(addMissingLogTypes);
    // ... and before the shelf numbers.
    c.step(3183, QStringLiteral("operation-log codes: shelf numbers")).run(addMissingLogTypes);
    // ... and before the contents of bound volumes and their deletion.
    c.step(3185, QStringLiteral("operation-log codes: bound-volume contents")).run(addMissingLogTypes);
    // ... and before storing into holdings.
    c.step(3186, QStringLiteral("operation-log codes: holdings storage")).run(addMissingLogTypes);
    // ... and before the void property numbers.
    c.step(3187, QStringLiteral("operation-log codes: void property numbers")).run(addMissingLogTypes);
}

} // namespace server
