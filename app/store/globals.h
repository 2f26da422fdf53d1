// Table creation with seed data, and the backup made before tables are
// discarded.
#pragma once

void InitializeAccount();
void InitializeMaster(const char* tableName);
void InitializeSplits();
void InitializeCategory();
void InitializePayee();

// Copies the register to a new dated file beside it (vantory-backup-
// YYYY-MM-DD.db, numbered when that name is taken). False, after telling the
// user, when no copy could be made.
bool BackupDatabase();
