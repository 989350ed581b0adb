# Writes the manual page from its template, the OPTIONS section taken from the program's own
# --help, so every option the program knows is documented with the program's words.
#   cmake -DPROGRAM=... -DTEMPLATE=turnolux.1.in -DOUTPUT=turnolux.1 -DVERSION=... -DDATE=... -P ManPage.cmake
# writes OUTPUT and, compressed as Debian installs manual pages, OUTPUT.gz.

# Only the help text is wanted: no display, and in a sanitized build no leak report at exit.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} --help
    OUTPUT_VARIABLE help
    RESULT_VARIABLE status
    ERROR_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

# roff: a backslash is written \e, a hyphen of an option \-; a line may not start with a dot.
function(roff_text text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of the options list: "  -h, --help   Text" starts an option, a line indented deeper
# continues its text. Semicolons are kept apart from CMake's list separator.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(in_options FALSE)
set(options "")
foreach(line IN LISTS lines)
    string(REPLACE "<semicolon>" ";" line "${line}")
    if(line MATCHES "^Options:")
        set(in_options TRUE)
    elseif(in_options AND line MATCHES "^  (-[^ ].*[^ ]|-[^ ])   *([^ ].*)$")
        set(names "${CMAKE_MATCH_1}")
        roff_text("${CMAKE_MATCH_2}" text)
        # "-h, --help" and "--year <Y>": names bold, the value's placeholder in italics.
        roff_text("${names}" names)
        string(REGEX REPLACE "(\\\\-[^ ,<]+)" "\\\\fB\\1\\\\fR" names "${names}")
        string(REGEX REPLACE "<([^>]+)>" "\\\\fI\\1\\\\fR" names "${names}")
        string(APPEND options ".TP\n${names}\n${text}\n")
    elseif(in_options AND line MATCHES "^     *([^ ].*)$")
        roff_text("${CMAKE_MATCH_1}" text)
        string(APPEND options "${text}\n")
    elseif(in_options AND line STREQUAL "")
        set(in_options FALSE)
    endif()
endforeach()
if(options STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help lists no options")
endif()

string(STRIP "${options}" OPTIONS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
# Without the file's name and time in the header (gzip -n), so the same page gives the same bytes.
execute_process(COMMAND gzip -n -9 -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${OUTPUT} failed: ${status}")
endif()
