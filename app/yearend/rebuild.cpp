// The payee balance rebuild.
