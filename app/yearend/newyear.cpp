// The new-year rollover.
