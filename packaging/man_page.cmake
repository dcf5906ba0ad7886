# Writes a short man page from a program's --help text:
#   cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DVERSION=v -DOUTPUT=file "-DPROGRAMS=a;b" -P man_page.cmake
# and compresses it as Debian's packages carry man pages (OUTPUT.gz, gzip -9n).
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
# roff: a backslash is written \e; a line that starts with . or ' is kept as text with \&.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" upper)
# SEE ALSO names the other programs of the package, never the page itself.
set(see_also)
foreach(other ${PROGRAMS})
  if(NOT other STREQUAL NAME)
    list(APPEND see_also ".BR ${other} (1)")
  endif()
endforeach()
list(JOIN see_also ",\n" see_also)
file(WRITE ${OUTPUT}
     ".TH ${upper} 1 \"\" \"Tavric ${VERSION}\" \"User Commands\"\n"
     ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
     ".SH DESCRIPTION\n.nf\n${help}.fi\n"
     ".SH SEE ALSO\n${see_also}\n")
execute_process(COMMAND gzip -9nf ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} ended with ${status}")
endif()
