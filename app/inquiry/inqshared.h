// What the inquiry's own modules share and nobody else needs.
#pragma once

#include "app/store/pxengine.h"
#include "platform/ui/ui.h"

// The category of a split item.
inline constexpr char kSplitMarker = '\x01';

inline constexpr ui::COLORREF kBlack = ui::RGB(0, 0, 0);
inline constexpr ui::COLORREF kRed = ui::RGB(255, 0, 0);
inline constexpr ui::COLORREF kBlue = ui::RGB(0, 0, 255);

// A listing command of the menus: the kind the window keeps (inq_type) and
// the kind DoInquiry is given (theItem).
struct ListingKind {
  int command;
  int inqType;
  int theItem;
};
// Nothing for commands that are no register listing.
const ListingKind* FindListingKind(int command);

// Opens the filled Sortab again, in the order of its key, with a record
// buffer; the engine's status.
PXCODE OrderSortTable();
