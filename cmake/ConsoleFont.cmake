# The 8x14 code page 437 glyphs come from Debian's console-setup-linux font, read at build time
# by make_font into a generated table. The box-drawing codes 181..216 come from a second font of
# the same package, which draws the double lines that Uni2 shows as single ones. Included by
# the native build (screen/) and the browser build (web/).
set(FIELDCALL_FONT /usr/share/consolefonts/Uni2-VGA14.psf.gz CACHE FILEPATH
    "VGA 8x14 console font (PSF1 with Unicode table) the glyph table is made from")
set(FIELDCALL_BOX_FONT /usr/share/consolefonts/FullCyrSlav-VGA14.psf.gz CACHE FILEPATH
    "VGA 8x14 console font with double-line box characters (codes 181..216)")
foreach(font ${FIELDCALL_FONT} ${FIELDCALL_BOX_FONT})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "The console font ${font} is missing: install the Debian package "
                        "console-setup-linux (apt-get install console-setup-linux), or set FIELDCALL_FONT "
                        "and FIELDCALL_BOX_FONT.")
  endif()
endforeach()
