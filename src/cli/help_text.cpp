/*
 * Holds the help of every command in one static table of UTF-8 literals and formats it two ways:
 * the whole usage with every command, or a single command's usage. Both end with the common
 * options and the exit codes. Each synopsis line gets a two-space indent and each line of the text
 * a six-space one, so a text of several lines stays aligned under its command.
 */
#include "cli/help_text.h"

#include <QStringList>

namespace jxc::cli {

namespace {

// Appended once after the whole help and after a single command's help.
const char *const kCommon =
    "  通用选项: --data DIR 数据文件夹 (默认为程序文件夹下的 data); --db FILE 帐套文件 (默认 jxc.mdb)\n";

// These codes are meant to match what main's exitCode, kNewer and kMend return, e.g. Locked and
// Conflict both give 9. They are printed with every help text.
const char *const kExitCodes =
    "退出码: 0 成功, 1 语句或其他错误 (单据和款项命令: 系统拒绝, 帐套不变), 2 用法不对, 3 文件不存在, 4 文件已存在,\n"
    "  5 不是本系统的数据库或密码不对, 6 没有权限, 7 只读, 8 磁盘已满, 9 帐套被锁定,\n"
    "  10 文件已损坏, 11 未完成的帐套文件 (建立时被中断), 12 连接不上数据库服务器,\n"
    "  13 帐套的版本比本程序新, 14 帐套的数据要先改正才能升级\n"
    "jxc.ini 的 [database] engine = postgresql 时, 帐套是服务器上的数据库 (前缀 + 文件名, 如 jxc_jxc),\n"
    "  --data 不起作用; 备份文件是 pg_dump 的归档, 恢复时原帐套数据库以带日期的名称保留在服务器上\n";

} // namespace

const std::vector<CommandHelp> &commandHelp()
{
    // Built on the first call and kept for the program's life, so callers may hold references into
    // it. The order here is the order --help prints. name is compared exactly with the command
    // word, so "doc" matches and "DOC" does not.
    static const std::vector<CommandHelp> all = {
        {"--version", "jxc-cli --version", "显示版本"},
        {"--help", "jxc-cli --help\n  jxc-cli COMMAND --help", "显示所有命令的说明, 或一个命令的说明"},
        {"init", "jxc-cli init [--data DIR]", "创建数据文件夹: jxc.mdb (默认帐套) 和 codeinfo.dll (帐套登记); 不覆盖已有文件"},
        {"sql", "jxc-cli sql [--data DIR] [--db FILE] \"STATEMENT\"",
         "在帐套上执行一条语句 (默认 jxc.mdb; --db codeinfo.dll 为帐套登记)"},
        {"check", "jxc-cli check [--data DIR] [--db FILE]",
         "先做数据库文件的完整性检查 (服务器上的帐套没有这一步), 再核对单据与台帐, 并从第一行重算库存台帐和往来台帐,\n"
         "列出不符之处 (表, 行号或编号, 列, 存的, 应为; 或表, 编号, 问题);\n"
         "没有差异时退出码为 0, 否则为 1"},
        {"repair", "jxc-cli repair [--data DIR] [--db FILE]",
         "改正 check 找到的、能从单据和台帐规则推出的差异 (删除不属于已审核单据的台帐行, 重算数字),\n"
         "列出改了什么和不能改的"},
        {"demo", "jxc-cli demo [--data DIR] [--size small|large]",
         "建立示例帐套: 类别, 商品, 供货商, 客户和一年的采购入库、销售、退货单据与往来款项 (经过真实的保存和审核);\n"
         "在另一个帐套里建成后才换下 jxc.mdb (中断或失败时 jxc.mdb 保持原样, 再运行一次即可);\n"
         "没有数据文件夹时先建立; 帐套中已有单据或正被使用时拒绝"},
        {"backup", "jxc-cli backup [--data DIR] [--db FILE] [--replace] DEST",
         "在线备份帐套并校验 (能用密码打开, 完整性检查通过, 各表行数相同; 服务器上用 pg_dump,\n"
         "备份恢复到服务器上的临时数据库后比较各表行数); DEST 为文件夹时\n"
         "备份文件名为帐套名称 + 时间 + .DAT; 已有的文件只在给了 --replace 时覆盖,\n"
         "本安装的帐套、帐套登记和保留的帐套从不覆盖"},
        {"restore", "jxc-cli restore [--data DIR] [--db FILE] [--other-set] SOURCE",
         "SOURCE 须是本系统的帐套文件 (服务器上: 本系统的 pg_dump 备份, 先恢复到新数据库并检查);\n"
         "原帐套文件以带日期的名称保留在旁边; 帐套正被其他程序打开时拒绝;\n"
         "另一个帐套的备份 (帐套标识不同) 要加 --other-set, 否则拒绝 (退出码 2)"},
        {"sets", "jxc-cli sets [--data DIR] [--drop NAME]",
         "列出恢复时保留的原帐套 (名称, 原帐套, 恢复时间, 是否使用中); --drop NAME 删除其中一个 (使用中的不删)"},
        {"year-end", "jxc-cli year-end [--data DIR] [--db FILE] YEAR",
         "先做校验过的备份 (帐套文件夹的上一级, 系统数据库+时间.Dat), 再在一个事务里结算 YEAR 年"},
        {"upgrade", "jxc-cli upgrade [--data DIR] [--db FILE]",
         "把帐套 (或 --db codeinfo.dll: 帐套登记) 升级到本程序的数据库版本: 先做校验过的备份\n"
         "(帐套文件夹的上一级, 文件名 + _v旧版本_ + 时间 + .DAT), 再逐步升级, 每步一个事务;\n"
         "其他命令打开较旧的帐套时也先这样升级; check 报告帐套的版本"},
        {"report", "jxc-cli report NAME [--data DIR] [--db FILE] [--from DATE] [--to DATE] [--partner CODE]\n"
                   "                 [--class NAME] [--key TEXT] [--format tsv|csv|json]",
         "输出统计和查询窗口的行, 边查边输出: tsv (默认, 第一行为列名), csv, 或 json (以列名为键的对象数组);\n"
         "yskgl/yfkgl 为应收/应付款汇总表, 给 --partner 时为该单位的明细表 (含期初行);\n"
         "kccx 为库存查询 (--class, --key), kcbj 为库存报警 (--key); 不给 NAME 时列出所有名称"},
        {"doc",
         "jxc-cli doc new KIND --date YYYY-MM-DD [--partner CODE] [--note TEXT] [--paid X] [--mode N] GOODS:QTY[:PRICE] ...\n"
         "  jxc-cli doc audit NUMBER [--paid X] [--mode N] [--note TEXT]\n"
         "  jxc-cli doc unaudit NUMBER\n"
         "  jxc-cli doc delete NUMBER\n"
         "  jxc-cli doc show NUMBER [--format tsv|csv|json]\n"
         "  jxc-cli doc list KIND [--pending|--audited] [--from DATE] [--to DATE] [--partner CODE] [--format tsv|csv|json]",
         "库存单据, 与窗口走同一流程 (单据号, 库存检查, 已结算年度, 台帐, 操作日志):\n"
         "KIND: cgjh 采购入库, cgth 采购退货, scrk 生产入库, sctk 次品返工, spxs 商品销售, xsth 顾客退货,\n"
         "  bmly 部门领用, bmth 部门退回, kcpd 库存盘点\n"
         "new 保存一张未审核单据, 输出的最后一个词是单据号; GOODS 是商品编号或条码; 不给 PRICE 时单价如窗口的\n"
         "  商品对话框所取; kcpd 的商品行是 GOODS:盘点数量; --partner 是供货商、客户或部门 (生产和部门单据) 的编号,\n"
         "  不给时用窗口默认的; --paid 实付 (默认应付金额), --mode 结算方式序号 (0 按实付款结算, 1 余款记入往来帐)\n"
         "audit 审核: 给 --paid/--mode/--note 时如审核对话框 (只有 cgjh 和 spxs 有), 否则如“审核全部”\n"
         "unaudit 取消审核; delete 删除未审核单据\n"
         "show 输出单据头和商品行 (窗口的列名); list 列出一类单据, --pending 未审核, --audited 已审核\n"
         "--operator NAME 写在单据和日志上的操作员 (默认 admin; 没有这个操作员时拒绝)\n"
         "系统拒绝时 (库存不足, 已结算年度, 已审核, 没有这个商品或往来单位, 盘点之后已有业务) 输出系统的提示,\n"
         "退出码 1, 帐套不变"},
        {"entry",
         "jxc-cli entry new ysk|sk|yf|fk --partner CODE --date YYYY-MM-DD --amount X [--note TEXT]\n"
         "  jxc-cli entry delete NUMBER\n"
         "  jxc-cli entry list [ysk|sk|yf|fk] [--from DATE] [--to DATE] [--partner CODE] [--format tsv|csv|json]",
         "往来款项: ysk 应收款登记, sk 收款登记 (客户); yf 应付款登记, fk 付款登记 (供货商);\n"
         "new 登记一笔, 输出的最后一个词是单据号; delete 删除; list 列出 (不给类型时列出四种)\n"
         "--operator NAME 同 doc; 系统拒绝时输出系统的提示, 退出码 1, 帐套不变"},
        {"import",
         "jxc-cli import docs FILE [--kind KIND] [--audit] [--operator NAME]",
         "从 .csv (UTF-8) 或 .xlsx 文件导入库存单据, 每行一条商品, 列: 外部单号, 单据类型 (或 --kind), 日期,\n"
         "往来单位 (编号或名称), 商品 (编号或条码), 数量, 单价 (空: 默认单价), 备注;\n"
         "外部单号相同的行是一张单据, 在一个事务里保存 (给 --audit 时也审核): 整张进去或整张不进;\n"
         "外部单号记在帐套里, 再导入同一文件不会重复增加; 最后报告增加、已导入过而跳过、拒绝的单据数;\n"
         "被拒绝的行写到 FILE.refused.csv, 最后一列是原因; 没有拒绝时退出码为 0, 否则为 1"},
    };
    return all;
}

QString helpText()
{
    QString s = QStringLiteral("用法:\n");
    for (const CommandHelp &c : commandHelp()) {
        // Only the synopsis's first line gets the two-space indent here; its later lines carry
        // their own leading spaces inside the literal.
        s += QStringLiteral("  ") + QString::fromUtf8(c.synopsis) + u'\n';
        // The text is split on line breaks and each line indented six spaces; an empty text still
        // gives one indented blank line, since split returns one empty element.
        for (const QString &line : QString::fromUtf8(c.text).split(u'\n'))
            s += QStringLiteral("      ") + line + u'\n';
    }
    // The common options and the exit codes come once at the end, not after each command.
    return s + QString::fromUtf8(kCommon) + QString::fromUtf8(kExitCodes);
}

QString commandHelpText(const QString &name)
{
    // A linear search by name. main uses an empty result to tell that the word is no command, and
    // otherwise prints what this returns.
    for (const CommandHelp &c : commandHelp()) {
        if (name != QLatin1String(c.name))
            continue;
        // Same layout as one entry of helpText, but headed by its own usage line so the output
        // stands alone.
        QString s = QStringLiteral("用法:\n  ") + QString::fromUtf8(c.synopsis) + u'\n';
        for (const QString &line : QString::fromUtf8(c.text).split(u'\n'))
            s += QStringLiteral("      ") + line + u'\n';
        return s + QString::fromUtf8(kCommon) + QString::fromUtf8(kExitCodes);
    }
    // Empty means no such command: main then neither prints this help nor stops here.
    return {};
}

} // namespace jxc::cli
