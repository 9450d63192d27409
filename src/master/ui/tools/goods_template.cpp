// Writes the goods import template: one sheet named like the file, holding the column titles
// the import maps by itself. Usage: jxc_goods_template <output.xlsx>
#include <xlsxwriter.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <商品信息模板.xlsx>\n", argv[0]);
        return 2;
    }
    // The titles of the column map jxc_import, in its order, then the barcode.
    const char *const titles[] = {"商品编号", "商品名称", "单位", "规格型号", "颜色",
                                  "预设进价", "预设售价", "最低库存", "生产厂商", "备注", "商品条码"};
    lxw_workbook *wb = workbook_new(argv[1]);
    if (!wb) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // The import reads the sheet whose name is the file's name without its extension.
    lxw_worksheet *ws = workbook_add_worksheet(wb, "商品信息模板");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_col_t col = 0;
    for (const char *title : titles) {
        worksheet_write_string(ws, 0, col, title, bold);
        worksheet_set_column(ws, col, col, 14, nullptr);
        ++col;
    }
    worksheet_freeze_panes(ws, 1, 0);
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], lxw_strerror(err));
        return 1;
    }
    return 0;
}
