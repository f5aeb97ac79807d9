# Writes the AppStream metainfo from its template. The configure step
# includes it and the tests run it with -P, so it reads only these variables:
# METAINFO_TEMPLATE, METAINFO_OUTPUT, KALVINOR_APP_ID and
# KALVINOR_SCREENSHOT_BASE_URL. AppStream takes only web addresses for
# screenshots, so without a base address the metainfo lists none.
if(KALVINOR_SCREENSHOT_BASE_URL)
    string(REGEX REPLACE "/+$" "" metainfo_base "${KALVINOR_SCREENSHOT_BASE_URL}")
    string(REPLACE "&" "&amp;" metainfo_base "${metainfo_base}")
    set(KALVINOR_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The bills of a year with the computed fields</caption>
      <caption xml:lang=\"hu\">Egy év számlái a kiszámolt mezőkkel</caption>
      <image>${metainfo_base}/szamlak.png</image>
    </screenshot>
    <screenshot>
      <caption>Quantities and payable amount bill by bill</caption>
      <caption xml:lang=\"hu\">Mennyiségek és fizetendő összeg számláról számlára</caption>
      <image>${metainfo_base}/grafikon.png</image>
    </screenshot>
    <screenshot>
      <caption>Each discount year summed up, and the day its discount runs out</caption>
      <caption xml:lang=\"hu\">Kedvezményes évek összesítve, és a nap, amikor a kedvezmény elfogy</caption>
      <image>${metainfo_base}/osszesito.png</image>
    </screenshot>
  </screenshots>")
else()
    set(KALVINOR_METAINFO_SCREENSHOTS "")
endif()
configure_file("${METAINFO_TEMPLATE}" "${METAINFO_OUTPUT}" @ONLY)
