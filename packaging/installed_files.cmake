# What an installation of VELDORA holds, relative to its prefix. The binary
# finds the shipped prefix table from its own place (bin/ and share/veldora/
# are siblings), so these folders stay fixed whatever the prefix.
set(VELDORA_BIN_DIR bin)
set(VELDORA_SHARE_DIR share/veldora)
set(VELDORA_MAN_DIR share/man/man1)
set(VELDORA_COMPLETION_DIR share/bash-completion/completions)
# The shipped prefix table and its README (source and licence), from data/.
set(VELDORA_SHIPPED_FILES WAEPRF.DAT WAEPRF.IDX WAEPRF.README.md)
