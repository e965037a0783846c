# At install time: the desktop entry with the installed program's full path in its Exec line,
# for the prefix of this install (cmake --install --prefix, or the package's), without DESTDIR.
# In: KESTREL_ENTRY_IN, KESTREL_ENTRY_OUT, KESTREL_BINDIR (relative to the prefix or absolute).
if(IS_ABSOLUTE "${KESTREL_BINDIR}")
  set(program "${KESTREL_BINDIR}/kestrelframe")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${KESTREL_BINDIR}/kestrelframe")
endif()
# A path with reserved characters is quoted as the desktop entry rules ask: " ` $ \ escaped
# inside the quotes, then every backslash doubled for the string value; % is a field code.
string(REPLACE "%" "%%" KESTREL_EXEC "${program}")
if(KESTREL_EXEC MATCHES "[] \t\n\"'\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" KESTREL_EXEC "${KESTREL_EXEC}")
  string(REPLACE "\\" "\\\\" KESTREL_EXEC "${KESTREL_EXEC}")
  set(KESTREL_EXEC "\"${KESTREL_EXEC}\"")
endif()
configure_file("${KESTREL_ENTRY_IN}" "${KESTREL_ENTRY_OUT}" @ONLY)
