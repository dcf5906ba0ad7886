# Writes a short man page from a program's --help text:
#   cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DVERSION=v -DOUTPUT=file -P man_page.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
# roff: a backslash is written \e; a line that starts with . or ' is kept as text with \&.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" upper)
file(WRITE ${OUTPUT}
     ".TH ${upper} 1 \"\" \"Tavric ${VERSION}\" \"User Commands\"\n"
     ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
     ".SH DESCRIPTION\n.nf\n${help}.fi\n"
     ".SH SEE ALSO\n.BR tavric (1),\n.BR tavric-pick (1),\n.BR kdb (1),\n.BR picinfo (1)\n")
