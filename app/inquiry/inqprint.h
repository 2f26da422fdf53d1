// Printing a listing: the whole listing file, register listing or payee
// report, on the printer of the profile, with page headings and numbers.
#pragma once

#include <cstdio>

// Prints the listing shown; listing is "Temp", open for reading. Uses the
// inquiry's state: LineNo, inq_type, theType, hDC and the headings in their
// printer form (hardcopy 1), and gives the screen its values back after.
// Without a printer entry nothing is printed; a printer that cannot be had,
// or a job that fails, is reported and leaves no part of the job.
void PrintListing(std::FILE* listing);
