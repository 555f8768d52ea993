#pragma once

// The management interface of the external card-key system: every path
// follows the configured domain and this root.
namespace API::CardKeyPaths {

inline constexpr char kRoot[] = "/api/external";

inline constexpr char kList[] = "/cards/list";
inline constexpr char kDetail[] = "/cards/detail";
inline constexpr char kUpdate[] = "/cards/update";
inline constexpr char kBatch[] = "/cards/batch";
inline constexpr char kGenerate[] = "/cards/generate";
inline constexpr char kProducts[] = "/products";
inline constexpr char kVPNSessions[] = "/vpn/sessions";
inline constexpr char kVPNKick[] = "/vpn/kick";

} // namespace API::CardKeyPaths
