// Printing a listing: the whole listing file, register listing or payee
// report, on the printer of the profile, with page headings and numbers.
#pragma once

#include <cstdio>

// Prints the listing shown; listing is "Temp", open for reading. Uses the
// inquiry's state: LineNo, inq_type, theType, hDC and the headings in their
// printer form (hardcopy 1).
void PrintListing(std::FILE* listing);
