#pragma once
// The steps every kind's registered reader takes to make an icon from a
// stored record (net file, net image, clipboard): the kind's default
// constructor (and its variant) first, then these: the entry counts from
// bytes 56 and 57, the record read, the special inputs and connectors made
// again. Defaults that a kind's InitRecord sets are never applied: an icon
// read keeps what its record holds.

#include "DravexIcon.h"

#include <cstdint>
#include <memory>
#include <span>

// What stored records of a kind may hold and how its special inputs show.
struct StoredIconShape {
    int maxInputs = 0;  // input entries, a select input included
    int maxOutputs = 0;
    bool triggerVisible = false;
    bool enableVisible = false;
    bool selectInput = false;
};

// The icon filled from the record; null when the record is malformed (see
// CDravexIcon::ExchangeRecord) or announces more entries than the kind has
// connectors for, which it could neither show nor write back.
std::unique_ptr<CDravexIcon> ReadStoredIcon(std::unique_ptr<CDravexIcon> icon, std::span<const std::uint8_t> record,
                                            const StoredIconShape& shape);
