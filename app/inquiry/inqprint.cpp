// Printing a listing. The window layer has no print jobs yet: until it has,
// printing does nothing.
#include "app/inquiry/inqprint.h"

void PrintListing(std::FILE* listing) { (void)listing; }
