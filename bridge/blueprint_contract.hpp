#pragma once
// The bridge's contract with its Blueprint side: the functions it hooks, the
// parameters its handlers read and write, and the row member it changes.
// The one table of it in code; docs/blueprint-contract.md is checked against it.
#include "host/blueprint_contract.hpp"

namespace MLoaf::Contract {

inline constexpr std::string_view kBridgeLibrary = "/Game/Mods/MapleLoaf/MLoaf_FunctionLibrary.MLoaf_FunctionLibrary_C";
inline constexpr std::string_view kProxyClass = "the proxy's class";

inline constexpr Parameter RegisterProxy_Proxy{"Proxy", Type::Object, 0, Access::ReadWrite};
inline constexpr Parameter DestroyedProxy_Proxy{"Proxy", Type::Object, 0, Access::ReadWrite};
inline constexpr Parameter SetZukenIndex_DataTable{"DataTable", Type::Object, 0, Access::Read};
inline constexpr Parameter SetZukenIndex_RowName{"RowName", Type::Name, 8, Access::Read};
inline constexpr Parameter SetZukenIndex_NewZukanIndex{"NewZukanIndex", Type::Int32, 16, Access::Read};

inline constexpr Parameter kRegisterProxyParameters[] = {RegisterProxy_Proxy};
inline constexpr Parameter kDestroyedProxyParameters[] = {DestroyedProxy_Proxy};
inline constexpr Parameter kSetZukenIndexParameters[] = {SetZukenIndex_DataTable, SetZukenIndex_RowName,
                                                         SetZukenIndex_NewZukanIndex};

inline constexpr Function kBridgeFunctions[] = {
    {"MLoaf", "MLoaf_CPP_RegisterProxy", kBridgeLibrary, kRegisterProxyParameters},
    {"MLoaf", "MLoaf_CPP_DestroyedProxy", kBridgeLibrary, kDestroyedProxyParameters},
    {"MLoaf", "MLoaf_CPP_SetZukenIndex", kProxyClass, kSetZukenIndexParameters},
};
inline constexpr const Function& RegisterProxy = kBridgeFunctions[0];
inline constexpr const Function& DestroyedProxy = kBridgeFunctions[1];
inline constexpr const Function& SetZukenIndex = kBridgeFunctions[2];

// The member of a data-table row that MLoaf_CPP_SetZukenIndex changes. A
// table whose row structure lacks it (this type at this offset) is not written.
inline constexpr Parameter ZukanIndexRow_ZukanIndex{"ZukanIndex", Type::Int32, 52, Access::ReadWrite};
inline constexpr Parameter kZukanIndexRowMembers[] = {ZukanIndexRow_ZukanIndex};

} // namespace MLoaf::Contract
