// Restore from floppy.
