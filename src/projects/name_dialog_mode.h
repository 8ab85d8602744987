#pragma once
// What the conversion name dialog (`Frm_BKCNV`) is asked for: the
// conversion it names, which sets its captions, the part of the proposed
// name it keeps and the check of the name on OK, and what is converted.

namespace projects {

// The conversion the name is asked for.
enum class NameDialogMode {
    V1DataIn = 0,        // a version-1 project file becomes a project
    V2DataIn = 1,        // a version-2 project file becomes a project
    V1MasterIn = 2,      // a version-1 master file replaces a master
    V2MasterIn = 3,      // a version-2 master file replaces a master
    OcrDataIn = 4,       // an optical-reader text becomes a project
    V2Out = 5,           // the version-2 output of a project or master
    OlderDataIn = 7,     // a project of version 3.2, 3.5 or 4.0 comes in
    OlderMasterIn = 8,   // a master of version 3.2, 3.5 or 4.0 comes in
    OlderDataOut = 9,    // a project goes out in version 3.2, 3.5 or 4.0
    OlderMasterOut = 10, // a master goes out in version 3.2, 3.5 or 4.0
    VantorixIn = 11,     // a Vantorix CSV file becomes a project
    V4DataIn = 12,       // a version-4.0 project comes in
    V4MasterIn = 13,     // a version-4.0 master comes in
    V4DataOut = 14,      // a project goes out in version 4.0
    V4MasterOut = 15,    // a master goes out in version 4.0
};

// What the name is for: a project, a name master or a finish-list file.
// The number is the master kind the name check of a master takes.
enum class NameSubject { Data = 0, NameMaster = 1, FinishList = 2 };

// The subject of a master of kind `masterKind` as the master files and
// conversions number them (1 the name masters, else the finish-list files).
inline NameSubject masterSubject(int masterKind)
{
    return masterKind == 1 ? NameSubject::NameMaster : NameSubject::FinishList;
}

} // namespace projects
