// GS1 application identifiers: how long each identifier is and how long,
// and of what characters, its data field is. Enough of the GS1 General
// Specifications' table to split the element strings of GS1-128 symbols in
// logistics, retail and healthcare.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantry::scan {

struct Gs1Identifier {
    // The digits that pick the row. Families share a row: "31" stands for the
    // weights 3100 to 3169, the last digit of those being a decimal point's place.
    std::string_view prefix;
    std::uint8_t identifierLength;  // digits of the identifier itself: 2, 3 or 4
    std::uint8_t fixedLength;       // data characters when fixed; 0: variable, ended by GS or the end
    std::uint8_t maxLength;         // the most data characters
    bool numeric;                   // digits only
};

constexpr std::uint8_t kVariable = 0;

constexpr std::array<Gs1Identifier, 100> kGs1Identifiers = {{
    {"00", 2, 18, 18, true},           // SSCC
    {"01", 2, 14, 14, true},           // GTIN
    {"02", 2, 14, 14, true},           // GTIN of contained trade items
    {"03", 2, 14, 14, true},           // GTIN of a made-to-order item
    {"10", 2, kVariable, 20, false},   // batch or lot
    {"11", 2, 6, 6, true},             // production date YYMMDD
    {"12", 2, 6, 6, true},             // due date
    {"13", 2, 6, 6, true},             // packaging date
    {"15", 2, 6, 6, true},             // best before
    {"16", 2, 6, 6, true},             // sell by
    {"17", 2, 6, 6, true},             // expiry
    {"20", 2, 2, 2, true},             // variant
    {"21", 2, kVariable, 20, false},   // serial number
    {"22", 2, kVariable, 20, false},   // consumer product variant
    {"235", 3, kVariable, 28, false},  // third-party serial extension
    {"240", 3, kVariable, 30, false},  // additional product identification
    {"241", 3, kVariable, 30, false},  // customer part number
    {"242", 3, kVariable, 6, true},    // made-to-order variation
    {"243", 3, kVariable, 20, false},  // packaging component number
    {"250", 3, kVariable, 30, false},  // secondary serial number
    {"251", 3, kVariable, 30, false},  // reference to source entity
    {"253", 3, kVariable, 30, false},  // GDTI
    {"254", 3, kVariable, 20, false},  // GLN extension
    {"255", 3, kVariable, 25, true},   // GCN
    {"30", 2, kVariable, 8, true},     // variable count
    {"31", 4, 6, 6, true},             // net weight and dimensions, metric
    {"32", 4, 6, 6, true},             // net weight and dimensions, imperial
    {"33", 4, 6, 6, true},             // logistic weights and dimensions, metric
    {"34", 4, 6, 6, true},             // logistic weights and dimensions, imperial
    {"35", 4, 6, 6, true},             // areas and net volumes
    {"36", 4, 6, 6, true},             // volumes
    {"37", 2, kVariable, 8, true},     // count of trade items
    {"390", 4, kVariable, 15, true},   // amount payable, local currency
    {"391", 4, kVariable, 18, true},   // amount payable with ISO currency
    {"392", 4, kVariable, 15, true},   // amount payable for a variable item
    {"393", 4, kVariable, 18, true},   // amount payable for a variable item, with currency
    {"394", 4, 4, 4, true},            // percentage discount of a coupon
    {"395", 4, 6, 6, true},            // amount payable per unit of measure
    {"400", 3, kVariable, 30, false},  // customer's purchase order number
    {"401", 3, kVariable, 30, false},  // GINC
    {"402", 3, 17, 17, true},          // GSIN
    {"403", 3, kVariable, 30, false},  // routing code
    {"41", 3, 13, 13, true},           // GLNs: ship to, bill to, purchased from, ... (410 to 417)
    {"420", 3, kVariable, 20, false},  // ship-to postal code
    {"421", 3, kVariable, 12, false},  // ship-to postal code with ISO country
    {"422", 3, 3, 3, true},            // country of origin
    {"423", 3, kVariable, 15, true},   // countries of initial processing
    {"424", 3, 3, 3, true},            // country of processing
    {"425", 3, kVariable, 15, true},   // countries of disassembly
    {"426", 3, 3, 3, true},            // country of the full process chain
    {"427", 3, kVariable, 3, false},   // country subdivision of origin
    {"7001", 4, 13, 13, true},         // NATO stock number
    {"7002", 4, kVariable, 30, false}, // meat carcass classification
    {"7003", 4, 10, 10, true},         // expiry date and time
    {"7004", 4, kVariable, 4, true},   // active potency
    {"7005", 4, kVariable, 12, false}, // catch area
    {"7006", 4, 6, 6, true},           // first freeze date
    {"7007", 4, kVariable, 12, true},  // harvest date
    {"7008", 4, kVariable, 3, false},  // aquatic species
    {"7009", 4, kVariable, 10, false}, // fishing gear type
    {"7010", 4, kVariable, 2, false},  // production method
    {"7020", 4, kVariable, 20, false}, // refurbishment lot
    {"7021", 4, kVariable, 20, false}, // functional status
    {"7022", 4, kVariable, 20, false}, // revision status
    {"7023", 4, kVariable, 30, false}, // GIAI of an assembly
    {"703", 4, kVariable, 30, false},  // approval number of a processor (7030 to 7039)
    {"8001", 4, 14, 14, true},         // roll products: width, length, diameter, direction, splices
    {"8002", 4, kVariable, 20, false}, // cellular mobile telephone identifier
    {"8003", 4, kVariable, 30, false}, // GRAI
    {"8004", 4, kVariable, 30, false}, // GIAI
    {"8005", 4, 6, 6, true},           // price per unit of measure
    {"8006", 4, 18, 18, true},         // ITIP
    {"8007", 4, kVariable, 34, false}, // IBAN
    {"8008", 4, kVariable, 12, true},  // date and time of production
    {"8010", 4, kVariable, 30, false}, // component or part identifier
    {"8011", 4, kVariable, 12, true},  // its serial number
    {"8012", 4, kVariable, 20, false}, // software version
    {"8013", 4, kVariable, 25, false}, // global model number
    {"8017", 4, 18, 18, true},         // GSRN of a provider
    {"8018", 4, 18, 18, true},         // GSRN of a recipient
    {"8019", 4, kVariable, 10, true},  // service relation instance number
    {"8020", 4, kVariable, 25, false}, // payment slip reference number
    {"8026", 4, 18, 18, true},         // ITIP of contained items
    {"8100", 4, 6, 6, true},           // coupon extended code: number system and offer
    {"8101", 4, 10, 10, true},         // coupon extended code: number system, offer, end of offer
    {"8102", 4, 2, 2, true},           // coupon extended code: number system
    {"8110", 4, kVariable, 70, false}, // coupon code, North America
    {"8111", 4, 4, 4, true},           // loyalty points of a coupon
    {"8112", 4, kVariable, 70, false}, // paperless coupon code, North America
    {"8200", 4, kVariable, 70, false}, // extended packaging URL
    {"90", 2, kVariable, 30, false},   // agreed between partners
    {"91", 2, kVariable, 90, false},   // company internal, 91 to 99
    {"92", 2, kVariable, 90, false},
    {"93", 2, kVariable, 90, false},
    {"94", 2, kVariable, 90, false},
    {"95", 2, kVariable, 90, false},
    {"96", 2, kVariable, 90, false},
    {"97", 2, kVariable, 90, false},
    {"98", 2, kVariable, 90, false},
    {"99", 2, kVariable, 90, false},
}};
static_assert(kGs1Identifiers.size() == 100);

// No prefix may begin another: the first row whose prefix the data begin
// with must be the only one.
constexpr bool prefixFree(const std::array<Gs1Identifier, 100>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (i != j && rows[j].prefix.starts_with(rows[i].prefix)) return false;
        }
    }
    return true;
}
static_assert(prefixFree(kGs1Identifiers));

constexpr bool lengthsConsistent(const std::array<Gs1Identifier, 100>& rows) {
    for (const Gs1Identifier& row : rows) {
        if (row.prefix.size() < 2 || row.prefix.size() > row.identifierLength) return false;
        if (row.fixedLength != kVariable && row.fixedLength != row.maxLength) return false;
        if (row.maxLength == 0) return false;
    }
    return true;
}
static_assert(lengthsConsistent(kGs1Identifiers));

}  // namespace vantry::scan
