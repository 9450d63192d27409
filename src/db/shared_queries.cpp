/*
 * Holds the program's fixed table of named queries. Each entry pairs a name with the connection it
 * runs on (the registry, the books, or a spreadsheet) and the statement it opens with. The table
 * is built once, as a function-local static, and returned by reference, so entries live for the
 * whole run and keep their order. Callers find a query by its name. The statements use iif, top
 * and bracketed names, and many join tables as comma lists with where conditions, so a row without
 * a match on the other side drops out.
 */
#include "db/shared_queries.h"

namespace jxc {

// Named queries shared by the windows, with the statement each starts with. Statements
// that name jxc_kcsp, jxc_dhzp, jxc_user or jxc_ckxx are always replaced before opening.
const std::vector<SharedQueryDef> &sharedQueryDefs()
{
    // Several names carry the same statement: the three full goods-class lists, and Q_Kcpd with
    // Q_Kcpdcx. Each stays a separate entry, so one can change without touching the others.
    // Q_Excel's condition 1>2 is never true, so it opens with the columns and no rows. In the
    // return documents, amounts are multiplied by -1 so returns count against the totals. Q_GList
    // uses a left join, so movement rows without a sales document still appear, and Q_Goods and
    // Q_GoodsXs keep only rows with g_jy=0.
    static const std::vector<SharedQueryDef> defs = {
    {"QueryXtzt", Conn::Registry, "select * from jxc_xtzt order by id "},
    {"ADOQueryGoodsClass", Conn::Books, "select * from jxc_goodsclass order by id"},
    {"ADOQueryGoodsClass2", Conn::Books, "select * from jxc_goodsclass where gc_pid<>0 order by id"},
    {"Q_Ggxh", Conn::Books, "select * from jxc_ggxh order by id desc"},
    {"Q_Color", Conn::Books, "select * from jxc_color order by id desc"},
    {"Q_Dw", Conn::Books, "select * from jxc_dw order by id desc"},
    {"QueryGoodsFilter", Conn::Books, "select g_name from jxc_goods"},
    {"Q_GhsType", Conn::Books, "select * from jxc_ghstype order by id"},
    {"Q_Zone", Conn::Books, "select * from jxc_zone order by id"},
    {"Q_Khtype", Conn::Books, "select * from jxc_khtype order by id"},
    {"Q_Admin", Conn::Books, "select a.*,b.r_name from jxc_admin a,jxc_role b where a.r_sn=b.r_sn order by a.id"},
    {"Q_Log", Conn::Books, "select * from jxc_log order by id desc"},
    {"Q_Role", Conn::Books, "select * from jxc_role order by id"},
    {"Q_Dept", Conn::Books, "select * from jxc_dept order by id"},
    {"Q_Hjxx", Conn::Books, "select * from jxc_hjxx order by id "},
    {"Q_GCSpxs", Conn::Books, "select * from jxc_goodsclass where gc_pid<>0 order by id"},
    {"Q_GoodsClassXsth", Conn::Books, "select * from jxc_goodsclass where gc_pid<>0 order by id"},
    {"Q_GClass5", Conn::Books, "select * from jxc_goodsclass order by id"},
    {"Q_Goods", Conn::Books, "select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and a.g_jy=0 order by a.id"},
    {"Q_GoodsPrin", Conn::Books, "select a.*,b.g_name from jxc_dhzp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_GoodsClass", Conn::Books, "select * from jxc_goodsclass order by id"},
    {"Q_Importchk", Conn::Books, "select * from jxc_importchk order by id"},
    {"Q_Import", Conn::Books, "select * from jxc_import order by id"},
    {"Q_Excel", Conn::Spreadsheet, "select * from [ddd$] where 1>2"},
    {"Q_ImportData", Conn::Books, "select * from jxc_importdata order by id"},
    {"Q_Ghsxx", Conn::Books, "select * from jxc_ghsxx where ghs_forbid=0  order by id"},
    {"Q_Khxx", Conn::Books, "select * from jxc_khxx where kh_forbid=0 order by id"},
    {"Q_Goods1", Conn::Books, "select * from jxc_goods order by id"},
    {"Q_Goods2", Conn::Books, "select a.*,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn order by a.id"},
    {"Q_Jhsp", Conn::Books, "select b.id,a.g_sn,a.g_name,g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz,b.jh_sl,b.jh_dj,b.jh_zje from jxc_goods a,jxc_jhsp b where a.g_sn=b.g_sn order by b.id"},
    {"Q_GoodsJh", Conn::Books, "select *,g_kc as kc_sl from jxc_goods where g_jy=0 order by g_cgpl desc"},
    {"Q_Tempspxf", Conn::Books, "select b.g_name,b.dw_name,a.*,a.ts_dj*a.ts_dzl as g_sj from jxc_tempspxf a,jxc_goods b where a.g_sn=b.g_sn order by a.id desc"},
    {"Q_Shdj", Conn::Books, "select a.*,b.kh_name,th_yfje-a.th_sfje as wfje from jxc_xsthd a,jxc_khxx b where a.kh_sn=b.kh_sn and a.th_status=0"},
    {"Q_Shsp", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_xsthsp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_Thsp", Conn::Books, "select b.id,a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz,b.th_sl,b.th_dj,b.th_zje,b.gl_djh from jxc_goods a,jxc_thsp b where a.g_sn=b.g_sn order by b.id"},
    {"Q_GoodsTh", Conn::Books, "select distinct a.*,c.kc_sl from jxc_goods a,jxc_jhsp b,jxc_kcsp c where a.g_sn=c.g_sn and a.g_sn=b.g_sn order by a.id"},
    {"Q_GoodsHZ", Conn::Books, "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,(select g_sn,sum(c.jh_sl) as sl,sum(c.jh_zje) as zje from jxc_jhsp c,jxc_jhd d where c.j_sn=d.j_sn group by c.g_sn) b where a.g_sn=b.g_sn  order by a.id"},
    {"Q_GoodsList", Conn::Books, "select * from  jxc_goodslist   order by  id"},
    {"Q_Thd", Conn::Books, "select a.*,a.th_yfje-a.th_sfje as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,b.ghs_name,b.ghs_jm,'采购退货' \n"
     "as gtype,0 as yhje from jxc_thd a,jxc_ghsxx b where \n"
     "a.ghs_sn=b.ghs_sn"},
    {"Q_Thsp2", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn order by a.id"},
    {"Q_GoodsListTh", Conn::Books, "select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='ct' order by id"},
    {"Q_Nzjs", Conn::Books, "select * from jxc_nj"},
    {"Q_Kcbj", Conn::Books, "select a.id,a.gl_djh,a.ls_xsrq,a.ls_yfje+a.ls_yhje as yfje,a.ls_sfje,a.ls_yhje,a.ls_yfje-a.ls_sfje as wfje,a.ls_ckrq,a.ls_note,b.kh_name,c.u_name from jxc_lsxsd a,jxc_khxx b,jxc_user c where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn"},
    {"Q_Plxx", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name from jxc_plxx a,jxc_goods b where a.pl_gsn=b.g_sn"},
    {"Q_Ysk", Conn::Books, "select a.*,b.ghs_name from jxc_ysyfk a,jxc_ghsxx b where a.k_ghskh=b.ghs_sn and a.k_type='ghs'"},
    {"Q_Yskhz", Conn::Books, "select a.ghs_name,b.* from jxc_ghsxx a,(select k_ghskh,sum(k_yfje) as yfje,\n"
     "sum(k_sfje) as sfje,sum(k_yfje-k_sfje) as wfje from jxc_ysyfk group by k_ghskh) b where a.ghs_sn=b.k_ghskh"},
    {"Q_Yskdj", Conn::Books, "select a.*,b.u_name,c.ghs_name from jxc_ysyfk a,jxc_user b,jxc_ghsxx c where a.u_sn=b.u_sn and a.k_ghskh=c.ghs_sn"},
    {"Q_JhLs", Conn::Books, "select top 10 b.j_jhrq,a.* from jxc_jhsp a,jxc_jhd b where a.gl_djh=b.gl_djh"},
    {"Q_Scrksp", Conn::Books, "select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz from jxc_goods a,jxc_scrksp b where a.g_sn=b.g_sn"},
    {"Q_Scrkspwsh", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_bmlysp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_Scrkdwsh", Conn::Books, "select a.*,c.de_name,e.zsl,e.zje from jxc_bmlyd a,jxc_dept c,(select m.gl_djh,sum(m.ly_sl) as zsl,sum(m.ly_zje) as zje from jxc_bmlysp m,jxc_bmlyd n where m.gl_djh=n.gl_djh and n.ly_status=1 group by m.gl_djh) e where a.de_sn=c.de_sn and a.gl_djh=e.gl_djh  "},
    {"Q_GhsDJ", Conn::Books, "select a.gl_djh as djh,a.ghs_sn,a.j_jhrq as rq,a.j_yfje\n"
     "as yfje,a.j_sfje as sfje,(a.j_yfje-a.j_sfje) as wfje,a.j_yhje as \n"
     "yhje,'采购入库' as zflx,a.j_note as dnote,a.a_name,b.ghs_name,\n"
     "b.ghs_jm,'1' as dsort,a.j_checker,a.j_chkrq from jxc_jhd a,jxc_ghsxx b \n"
     " where a.ghs_sn=b.ghs_sn"},
    {"Q_Scrk11", Conn::Books, "select a.*,c.de_name,e.zsl,e.zje,\n"
     "'入库单' as scnote from jxc_scrkd a,\n"
     "jxc_dept c,(select gl_djh,sum(sc_flag*sc_sl) as zsl,\n"
     "sum(sc_flag*sc_zje) as zje from jxc_scrksp \n"
     "group by gl_djh) e where a.de_sn=c.de_sn and a.sc_status=1 \n"
     " and a.gl_djh=e.gl_djh"},
    {"Q_Scrk12", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_scrksp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_Scrk21", Conn::Books, "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,\n"
     "c.de_name,b.de_sn,b.zsl,b.zje from jxc_goods a,(select m.g_sn,\n"
     "n.de_sn,sum(m.sc_sl) as zsl,sum(m.sc_zje) as zje from jxc_scrksp m,\n"
     "jxc_scrkd n where m.gl_djh=n.gl_djh group by m.g_sn,n.de_sn) b,jxc_dept c \n"
     "where a.g_sn=b.g_sn and b.de_sn=c.de_sn"},
    {"Q_Scrk22", Conn::Books, "select a.*,b.sc_rq,b.sc_note,e.de_name,b.sc_checker,b.sc_chkrq,\n"
     "a.sc_flag*a.sc_sl as scsl,a.sc_flag*a.sc_zje as sczje from jxc_scrksp a,\n"
     "jxc_scrkd b,jxc_dept e where a.gl_djh=b.gl_djh"},
    {"Q_Scrk3", Conn::Books, "select *,iif(gl_flag='sc','生产入库','生产退库') as scnote from jxc_goodslist "},
    {"Q_Bmlysp", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name from jxc_bmlysp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_BmlyDjb", Conn::Books, "select a.*,c.de_name,e.zsl,e.zje from jxc_bmlyd a,jxc_dept c,\n"
     "(select n.gl_djh,sum(m.ly_sl) as zsl,sum(m.ly_zje) as zje \n"
     "from jxc_bmlysp m,jxc_bmlyd n where m.gl_djh=n.gl_djh \n"
     "group by n.gl_djh) e where a.de_sn=c.de_sn and a.gl_djh=e.gl_djh"},
    {"Q_BmlyDjb2", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_bmlysp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_BmlyHzb", Conn::Books, "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,\n"
     "c.de_name,b.zsl,b.zje from jxc_goods a,(select m.g_sn,n.de_sn,\n"
     "sum(m.ly_sl) as zsl,sum(m.ly_zje) as zje from jxc_bmlysp m,\n"
     "jxc_bmlyd n where m.gl_djh=n.gl_djh group by m.g_sn,n.de_sn) b,jxc_dept c \n"
     "where a.g_sn=b.g_sn and b.de_sn=c.de_sn "},
    {"Q_BmlyHzb2", Conn::Books, "select a.*,b.ly_rq,b.ly_note,e.de_name,b.ly_checker,b.ly_chkrq from jxc_bmlysp a,\n"
     "jxc_bmlyd b,jxc_dept e where a.gl_djh=b.gl_djh \n"
     " and b.de_sn=e.de_sn"},
    {"Q_BmlyMxb", Conn::Books, "select *,iif(gl_flag='ly','领用单','退回单') as lynote from jxc_goodslist"},
    {"Q_Lsxssp", Conn::Books, "select b.*,a.g_name,g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz,b.ls_dj*b.ls_dzl as sj from jxc_goods a,jxc_lsxssp b where a.g_sn=b.g_sn order by b.id"},
    {"Q_Xsth", Conn::Books, "select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz from jxc_goods a,jxc_xsthsp b where a.g_sn=b.g_sn order by b.id"},
    {"Q_GoodsXs", Conn::Books, "select a.*,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 order by a.g_xspl desc"},
    {"Q_GoodsKhHZ", Conn::Books, "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,(select c.g_sn,sum(c.th_sl) as sl,sum(c.th_zje) as zje from jxc_xsthsp c,jxc_xsthd d,jxc_khxx e where c.gl_djh=d.gl_djh and d.kh_sn=e.kh_sn group by c.g_sn) b where a.g_sn=b.g_sn order by a.id"},
    {"Q_GoodsXsth", Conn::Books, "select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='xt' order by id"},
    {"Q_Xsthd", Conn::Books, "select a.*,(-1*a.th_yfje)-(-1*a.th_sfje) as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as \n"
     "sfje,b.kh_name,b.kh_jm,'销售退货' \n"
     "as gtype,0 as yhje from jxc_xsthd a,jxc_khxx b where \n"
     "a.kh_sn=b.kh_sn"},
    {"Q_Xsth2", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_xsthsp a,jxc_goods b where a.g_sn=b.g_sn order by a.id"},
    {"Q_XsLs", Conn::Books, "select b.ls_xsrq,a.* from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh order by a.id desc"},
    {"Q_KhDj", Conn::Books, "select a.gl_djh as djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,a.ls_yfje+a.ls_yhje \n"
     "as yfje,a.ls_sfje as sfje,(a.ls_yfje-a.ls_sfje) as wfje,a.ls_yhje as \n"
     "yhje,'商品销售付款' as fktype,a.ls_note as dnote,a.a_name,\n"
     "b.kh_name,b.kh_jm,'1' as dsort,a.ls_checker,a.ls_chkrq from jxc_lsxsd a,jxc_khxx b \n"
     " where a.kh_sn=b.kh_sn"},
    {"Q_KhDjList", Conn::Books, "select *,iif(gl_sl<0,-1*gl_sl,gl_sl) as sl,iif(gl_zje<0,-1*gl_zje,gl_zje) as zje from jxc_goodslist order by id"},
    {"Q_GXsHZ", Conn::Books, "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,(select g_sn,sum(c.ls_sl) as sl,sum(c.ls_zje) as zje from jxc_lsxssp c,jxc_lsxsd d where c.gl_djh=d.gl_djh group by c.g_sn) b where a.g_sn=b.g_sn  order by a.id"},
    {"Q_GList", Conn::Books, "select a.*,b.ls_note from (select c.*,d.g_kc from jxc_goodslist c,jxc_goods d where c.g_sn=d.g_sn) a left join jxc_lsxsd b on a.gl_djh=b.gl_djh order by a.id"},
    {"Q_GList2", Conn::Books, "select a.*,(a.gl_zje-a.gl_sl*b.g_jj) as lr,(a.gl_zje-a.gl_sl*b.g_jj)/a.gl_zje as lrl,c.gl_djh2 from jxc_goodslist a,jxc_goods b,jxc_lsxsd c where a.g_sn=b.g_sn and a.gl_djh=c.gl_djh"},
    {"Q_Rktj", Conn::Books, "select *,gl_pjjj*gl_sl as glcbj,gl_zje-glcbj as xslr from jxc_goodslist"},
    {"Q_Kcpdsp", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn "},
    {"Q_Kcpd", Conn::Books, "select *,pd_sl-kc_sl as cysl  from jxc_kcpd"},
    {"Q_Kcpdsp2", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_Kcpdcx", Conn::Books, "select *,pd_sl-kc_sl as cysl  from jxc_kcpd"},
    {"Q_Kcpdcx1", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn"},
    {"Q_Kcpdcx2", Conn::Books, "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,c.pd_rq,c.pd_checker,c.pd_chkrq from jxc_kcpdsp a,jxc_goods b,jxc_kcpd c where a.gl_djh=c.gl_djh and a.g_sn=b.g_sn"},
    {"Q_Kccx", Conn::Books, "select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn"},
    {"Q_Kccx_Mx", Conn::Books, "select * from jxc_goodslist"},
    {"Q_Jxcmx", Conn::Books, "select * from jxc_goodslist"},
    {"Q_Jxchz", Conn::Books, "select * from jxc_goodslist"},
    {"Q_Goods3", Conn::Books, "select a.*,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn order by a.id"},
    };
    // Every call returns the same vector. C++ initializes the local static once, on first use,
    // even when several threads call at once.
    return defs;
}

} // namespace jxc
