/*
 * Builds the main window's button table once and lets callers look entries up by button name, or a
 * group's caption by its number. Each entry pairs a button with its glyph, caption, group, the
 * rights that open it, a refusal text and the window it opens. Relays instead name another button
 * to act as after testing their own rights. Shortcuts are relays with strip set and no rights, and
 * skin shortcuts open TF_Skin with strip set. Every helper builds on button(), and the finished
 * table lives in a function-local static.
 */
#include "app/main_menu.h"

namespace jxc {

namespace {

// Button and window names are Latin-1 identifiers, while glyphs, captions and refusals go through
// fromUtf8 as Chinese text. Only the two report buttons that both open TF_Fhdzd pass a
// windowCaption, which is what tells them apart.
MenuEntry button(const char *name, const char *glyph, const char *caption, int group, QVector<Right> rights,
                 const char *refusal, const char *window, const char *windowCaption = "")
{
    MenuEntry e;
    e.button = QLatin1String(name);
    e.glyph = QString::fromUtf8(glyph);
    e.caption = QString::fromUtf8(caption);
    e.group = group;
    e.rights = std::move(rights);
    e.refusal = QString::fromUtf8(refusal);
    e.window = QLatin1String(window);
    e.windowCaption = QString::fromUtf8(windowCaption);
    return e;
}

// A button that tests its own right and then does what another button does.
MenuEntry relay(const char *name, const char *glyph, const char *caption, int group, QVector<Right> rights,
                const char *refusal, const char *actsAs)
{
    // The window is left empty because a relay opens nothing itself. For example, img_Menu1_Cangku
    // tests cggl position 11 and then acts as img_Menu3_Cangku, which opens TF_Kccx.
    MenuEntry e = button(name, glyph, caption, group, std::move(rights), refusal, "");
    e.actsAs = QLatin1String(actsAs);
    return e;
}

MenuEntry shortcut(const char *name, const char *glyph, const char *caption, int group, const char *actsAs)
{
    // The empty rights list and empty refusal give a shortcut no right of its own to test before
    // it acts as its target; strip is set here and in skinShortcut only.
    MenuEntry e = relay(name, glyph, caption, group, {}, "", actsAs);
    e.strip = true;
    return e;
}

MenuEntry skinShortcut(const char *name, int group)
{
    // Each of the six groups ends with one of these. All of them open TF_Skin under the same glyph
    // and caption, with no rights.
    MenuEntry e = button(name, "肤", "更换皮肤", group, {}, "", "TF_Skin");
    e.strip = true;
    return e;
}

QVector<MenuEntry> buildMenu()
{
    // Makes one Right per position in the given column; for example, r("cggl", {1, 2}) gives
    // {cggl, 1} and {cggl, 2}.
    auto r = [](const char *column, std::initializer_list<int> positions) {
        QVector<Right> rights;
        for (int p : positions)
            rights.append({QLatin1String(column), p});
        return rights;
    };
    // The group number, not the MenuN inside a button name, is what groupCaption reads: the 往来帐款
    // buttons are named Menu8 yet carry group 5.
    return {
        // 入库管理
        button("btn_Menu1_Btn1", "购", "采购入库", 1, r("cggl", {1, 2}), "采购入库！", "TF_Cgjh"),
        button("btn_Menu1_Btn2", "退", "采购退货", 1, r("cggl", {3, 4}), "采购退货！", "TF_Cgth"),
        button("btn_Menu1_Btn5", "产", "生产入库", 1, r("cggl", {5, 6}), "生产入库！", "TF_Scrk"),
        button("btn_Menu1_Btn4", "返", "次品返工", 1, r("cggl", {7, 8}), "次品返工！", "TF_Sctk"),
        button("btn_Menu1_Btn3", "统", "入库统计表", 1, r("cggl", {9}), "入库统计！", "TF_Rktj"),
        button("btn_Menu1_Btn6", "计", "退货统计表", 1, r("cggl", {10}), "退货统计！", "TF_Rkthtj"),
        relay("img_Menu1_Cangku", "查", "库存查询", 1, r("cggl", {11}), "商品库存查询！", "img_Menu3_Cangku"),
        shortcut("btn_Menu1_Right1", "品", "商品管理", 1, "btn_Menu6_Btn1"),
        shortcut("btn_Menu1_Right2", "供", "供货商管理", 1, "btn_Menu6_Btn2"),
        skinShortcut("btn_Menu1_Right5", 1),
        // 出库管理
        button("btn_Menu2_Btn1", "售", "商品销售", 2, r("xsgl", {1, 2}), "商品销售！", "TF_Spxs"),
        button("btn_Menu2_Btn4", "退", "顾客退货", 2, r("xsgl", {3, 4}), "顾客退货！", "TF_Xsth"),
        button("btn_Menu2_Btn5", "领", "部门领用", 2, r("xsgl", {5, 6}), "部门领用！", "TF_Bmly"),
        button("btn_Menu2_Btn2", "回", "部门退回", 2, r("xsgl", {7, 8}), "部门退回！", "TF_Bmth"),
        button("btn_Menu2_Btn6", "统", "出库统计表", 2, r("xsgl", {9}), "出库统计！", "TF_Cktj"),
        button("btn_Menu2_Btn7", "计", "退库统计表", 2, r("xsgl", {10}), "退库统计！", "TF_Cktktj"),
        relay("img_Menu2_Cangku", "查", "库存查询", 2, r("xsgl", {11}), "商品库存查询！", "img_Menu3_Cangku"),
        shortcut("btn_Menu2_Right1", "品", "商品管理", 2, "btn_Menu6_Btn1"),
        shortcut("btn_Menu2_Right2", "客", "客户管理", 2, "btn_Menu6_Btn3"),
        skinShortcut("btn_Menu2_Right5", 2),
        // 库存管理
        button("btn_Menu3_Btn4", "盘", "库存盘点", 3, r("kcgl", {1, 2}), "库存盘点录入！", "TF_Kcpd"),
        button("btn_Menu3_Btn6", "警", "库存报警", 3, r("kcgl", {4}), "库存报警！", "TF_Kcbj"),
        button("img_Menu3_Cangku", "查", "库存查询", 3, r("kcgl", {3}), "商品库存查询！", "TF_Kccx"),
        shortcut("btn_Menu3_Right1", "品", "商品管理", 3, "btn_Menu6_Btn1"),
        skinShortcut("btn_Menu3_Right4", 3),
        // 统计报表
        button("btn_Menu4_Btn1", "明", "进销存明细表", 4, r("tjgl", {1}), "进销存明细表！", "TF_Jxcmx"),
        button("btn_Menu4_Btn2", "汇", "进销存汇总表", 4, r("tjgl", {2}), "进销存汇总表！", "TF_Jxchz"),
        button("btn_Menu4_Btn3", "收", "收货对帐单", 4, r("tjgl", {3}), "收货对帐单！", "TF_Shdzd"),
        button("btn_Menu4_Btn4", "发", "发货对帐单", 4, r("tjgl", {4}), "发货对帐单！", "TF_Fhdzd", "发货对帐单"),
        button("btn_Menu4_Btn5", "本", "发货成本统计", 4, r("tjgl", {5}), "发货成本统计！", "TF_Fhdzd", "发货成本统计"),
        button("btn_Menu4_Btn6", "利", "销售毛利统计表", 4, r("tjgl", {6}), "销售毛利统计！", "TF_Xsmltj"),
        // The charts show the gross profit: they open with its right.
        button("btn_Menu4_Btn7", "图", "经营图表", 4, r("tjgl", {6}), "经营图表！", "TF_Jytb"),
        relay("img_Menu4_Cangku", "查", "库存查询", 4, r("tjgl", {7}), "商品库存查询！", "img_Menu3_Cangku"),
        shortcut("btn_Menu4_Right1", "品", "商品管理", 4, "btn_Menu6_Btn1"),
        shortcut("btn_Menu4_Right2", "供", "供货商管理", 4, "btn_Menu6_Btn2"),
        shortcut("btn_Menu4_Right3", "客", "客户管理", 4, "btn_Menu6_Btn3"),
        skinShortcut("btn_Menu4_Right4", 4),
        // 往来帐款
        button("btn_Menu8_Btn1", "应", "应收款登记", 5, r("wlzk", {1}), "应收登记！", "TF_Yskdj"),
        button("btn_Menu8_Btn2", "收", "收款登记", 5, r("wlzk", {2}), "收款登记！", "TF_Ysksk"),
        button("btn_Menu8_Btn3", "账", "应收款管理", 5, r("wlzk", {3}), "应收帐表！", "TF_Yskgl"),
        button("btn_Menu8_Btn4", "付", "应付款登记", 5, r("wlzk", {4}), "应付登记！", "TF_Yfkdj"),
        button("btn_Menu8_Btn5", "款", "付款登记", 5, r("wlzk", {5}), "付款登记！", "TF_Yfkfk"),
        button("btn_Menu8_Btn6", "帐", "应付款管理", 5, r("wlzk", {6}), "应付帐表！", "TF_Yfkgl"),
        relay("img_Menu8_Cangku", "查", "库存查询", 5, r("wlzk", {7}), "商品库存查询！", "img_Menu3_Cangku"),
        skinShortcut("btn_Menu5_Right5", 5),
        // 其它操作
        button("btn_Menu6_Btn1", "品", "配件信息管理", 6, r("qtcz", {1}), "商品信息管理！", "TF_Spxxgl"),
        button("btn_Menu6_Btn2", "供", "供货商信息", 6, r("qtcz", {2}), "供货商管理！", "TF_Ghsgl"),
        button("btn_Menu6_Btn3", "客", "客户信息", 6, r("qtcz", {3}), "客户管理！", "TF_Khgl"),
        button("btn_Menu6_Btn4", "部", "部门管理", 6, r("qtcz", {4}), "部门管理！", "TF_Dept"),
        button("btn_Menu6_Btn5", "设", "系统设置", 6, r("qtcz", {5}), "系统设置！", "TF_Xtcs"),
        button("btn_Menu6_Btn6", "员", "操作员设置", 6, r("qtcz", {6}), "操作员设置！", "TF_Admin"),
        button("btn_Menu6_Btn7", "角", "角色管理", 6, r("qtcz", {7}), "角色管理！", "TF_Role"),
        button("btn_Menu6_Btn8", "套", "帐套管理", 6, r("qtcz", {8}), "帐套管理！", "TF_Ztgl"),
        button("btn_Menu6_Btn9", "报", "报表设计", 6, r("qtcz", {9}), "报表设计！", "TF_Bbsj"),
        button("btn_Menu6_BtnA", "备", "备份/恢复数据库", 6, r("qtcz", {10}), "备份/恢复数据库！", "TF_Backup"),
        button("btn_Menu6_BtnB", "清", "数据清理", 6, r("qtcz", {11}), "数据清理！", "TF_Sjql"),
        button("btn_Menu6_BtnC", "结", "年终结算", 6, r("qtcz", {12}), "年终结算！", "TF_Nzjs"),
        skinShortcut("btn_Menu6_Right5", 6),
    };
}

} // namespace

const QVector<MenuEntry> &mainMenu()
{
    // Built on the first call and never changed afterwards, so the pointers findMenuEntry returns
    // stay valid for the program's life.
    static const QVector<MenuEntry> menu = buildMenu();
    return menu;
}

const MenuEntry *findMenuEntry(const QString &button)
{
    // A linear search. Every button name in the table is distinct, so the first match is the only
    // one; an unknown name gives nullptr.
    for (const MenuEntry &e : mainMenu())
        if (e.button == button)
            return &e;
    return nullptr;
}

QString groupCaption(int group)
{
    static const char *captions[] = {"入库管理", "出库管理", "库存管理", "统计报表", "往来帐款", "其它操作"};
    // Groups outside 1 to 6 get an empty caption; for example, group 5 reads captions[4], 往来帐款.
    return group >= 1 && group <= 6 ? QString::fromUtf8(captions[group - 1]) : QString();
}

} // namespace jxc
