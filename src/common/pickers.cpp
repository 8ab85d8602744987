/*
 * Holds two fixed lists of window names, each built at its first call and kept until the program
 * ends, so the returned references stay valid.
 */
#include "common/pickers.h"

namespace func {

const QStringList& PickerFormNames()
{
    static const QStringList names = {
        "nm_basyo_s",  "nm_bubun_s",   "nm_bui_s",    "nm_heya_s",    "nm_kamoku_s", "nm_kubun_s",
        "nm_naigai_s", "nm_ngkbn_s",   "nm_shukei_s", "nm_shumoku_s", "nm_tekiyo_s", "nm_type_s",
        "nm_zairyo_s", "nm_link_zairyo_kikaku_s",     "nt_basyo_s",   "nt_bubun_s",  "nt_bui_s",
        "nt_heya_s",   "nt_kamoku_s",  "nt_kubun_s",  "nt_naigai_s",  "nt_ngkbn_s",  "nt_shukei_s",
        "nt_shumoku_s", "nt_tekiyo_s", "nt_type_s",   "nt_zairyo_s",  "nt_link_zairyo_kikaku_s", "tani",
    };
    return names;
}

const QStringList& TopMostFormNames()
{
    // Kept separately from PickerFormNames: the basyo, kubun, naigai and ngkbn pickers are absent
    // here, and Data_S1New, Data_SList_S, Data_S4, Frm_ErrorList and Frm_Kikaku are added. A new
    // window must be entered in each list that needs it.
    static const QStringList names = {
        "Data_S1New",  "nt_shumoku_s", "nt_bubun_s",  "nt_kamoku_s", "nt_bui_s",     "nt_shukei_s", "nt_type_s",
        "nt_heya_s",   "nt_zairyo_s",  "nt_tekiyo_s", "nm_shumoku_s", "nm_bubun_s",  "nm_kamoku_s", "nm_bui_s",
        "nm_shukei_s", "nm_type_s",    "nm_heya_s",   "nm_zairyo_s", "nm_tekiyo_s",  "tani",        "Data_SList_S",
        "Frm_ErrorList", "Frm_Kikaku", "Data_S4",     "nt_link_zairyo_kikaku_s",     "nm_link_zairyo_kikaku_s",
    };
    return names;
}

} // namespace func
