// Table creation with seed data, and the backup made before tables are
// discarded.
#pragma once

void InitializeAccount();
void InitializeMaster(const char* tableName);
void InitializeSplits();
void InitializeCategory();
void InitializePayee();

// Copies the register to a new file beside it named by the date and time
// of day, vantory-backup-YYYY-MM-DD-HHMMSS.db, with -2, -3 ... before ".db"
// only when that name is taken. False, after telling the user, when no copy
// could be made.
bool BackupDatabase();
