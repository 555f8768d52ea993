#pragma once

#include <QString>

// Addresses of server media (product and material images) on the configured
// server. All read the server address from `AuthStore::shared()` at the
// moment of the call and never touch the network.

// A text beginning with "http" (any case) unchanged; otherwise the server's
// base address followed by the path, with a "/" put in front of a path that
// lacks one. Nothing else is normalised.
QString serverAbsoluteURL(const QString &path);

// The full-size address of an image as the server or an editor gives it:
// upload paths in any of their forms, absolute addresses (an upload area on
// any host moves onto the configured server), data: and blob: addresses.
// Empty for an empty or blank text.
QString productImageURL(const QString &path);

// For an image in the server's upload area, the server's thumbnail address at
// the given width; otherwise `productImageURL(path)`.
QString productThumbURL(const QString &path, int size);

// The same rules with an explicit base address text (empty: no server).
QString serverAbsoluteURL(const QString &path, const QString &base);
QString productImageURL(const QString &path, const QString &base);
QString productThumbURL(const QString &path, int size, const QString &base);
