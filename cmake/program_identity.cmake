# The program's identity, kept here and nowhere else: its name, version and
# title, the document extension and MIME type, the desktop's application id,
# and the company name under which the settings, the registered file type and
# the documents folder are kept. C++ gets them from the header made here
# (#include "core/program_identity.h", standard C++ only), the scripts in
# tools/ from program_identity.sh beside it, the packaging from these
# variables.
set(VELMARIS_PROGRAM_NAME ${PROJECT_NAME})
set(VELMARIS_VERSION ${PROJECT_VERSION})
set(VELMARIS_PROGRAM_TITLE "${VELMARIS_PROGRAM_NAME} - расчет по ст.ст. 198, 199 УК РФ")
set(VELMARIS_DOCUMENT_EXTENSION kvl)
set(VELMARIS_MIME_TYPE application/x-velmaris-kvl)
set(VELMARIS_APP_ID ru.velmaris.Velmaris)
set(VELMARIS_COMPANY Korvalen)

set(VELMARIS_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/core/program_identity.h.in ${VELMARIS_GENERATED_DIR}/core/program_identity.h
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_identity.sh.in ${VELMARIS_GENERATED_DIR}/program_identity.sh @ONLY)
