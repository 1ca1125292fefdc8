# Writes the manual page of dbsh from its --version and --help texts.
# Run as: cmake -DDBSH=<the shell> -DOUT=<dbsh.1> -P ManualPage.cmake
execute_process(COMMAND ${DBSH} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed)
execute_process(COMMAND ${DBSH} --help OUTPUT_VARIABLE usage RESULT_VARIABLE failedToo)
if(failed OR failedToo)
  message(FATAL_ERROR "${DBSH} --version or --help failed")
endif()
# roff takes a backslash as an escape and a leading dot or quote as a request.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")
file(WRITE ${OUT} ".TH DBSH 1 \"\" \"${version}\" \"User Commands\"
.SH NAME
dbsh \\- an SQL shell on the Oracle back-end of the database-access layer
.SH SYNOPSIS
.B dbsh
[\\fIOPTIONS\\fR] [\\fICONNECT\\fR]
.SH DESCRIPTION
.nf
${usage}.fi
.SH SEE ALSO
The README in /usr/share/doc/dbsh, and \\fBdbsh \\-\\-help\\fR.
")
