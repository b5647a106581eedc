#pragma once
// Which links of a page are followed: the one rule of the page view's
// hyperlinks and the browser view's links. A page from the network never
// opens a file of this computer, and no page opens an address of a kind
// Ambrel does not fetch (its own resources, "qrc:", a page carried in the
// address itself, "data:", any scheme but http, https and file): the user
// is told in a box, and the page stays.

#include <QString>
#include <QUrl>

inline constexpr char kLinkNotFollowedTitle[] = "Link Not Followed";

// What the box kLinkNotFollowedTitle says of a link from page to target,
// both absolute (a page of this computer is a "file:" URL); empty when the
// link is followed.
QString LinkNotFollowedText(const QUrl& page, const QUrl& target);
