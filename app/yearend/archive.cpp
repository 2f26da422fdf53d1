// Archive to floppy.
