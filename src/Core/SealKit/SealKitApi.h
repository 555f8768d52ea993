#pragma once

#include <QByteArray>

#include <optional>

// The seam between the application and OpenSSL's libcrypto. AES-256-GCM
// lives in a library of its own (libvelmora_seal.so) that the application
// loads the first time something is sealed or opened: libcrypto is large, and
// linking it into the application would load it at every start, for a
// sign-in window that seals nothing until the operator signs in.
// Both sides use only Qt and standard types here.

// `plaintext` sealed with the 32-byte `key`: a fresh 12-byte nonce, the
// cipher text and the 16-byte tag; none on any failure.
using SealKitSeal = std::optional<QByteArray> (*)(const QByteArray &plaintext, const QByteArray &key);
// The plain text of a sealed value; none when the key is wrong or any byte
// changed (the tag test), or on any other failure.
using SealKitOpen = std::optional<QByteArray> (*)(const QByteArray &combined, const QByteArray &key);

// The names of the library's functions (extern "C").
inline constexpr char kSealKitSealSymbol[] = "velmoraSeal";
inline constexpr char kSealKitOpenSymbol[] = "velmoraOpen";
// The library's file name, looked up next to the executable.
inline constexpr char kSealKitLibrary[] = "libvelmora_seal.so";
