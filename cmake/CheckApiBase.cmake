# cmake -DAURELO_API_BASE=... -P CheckApiBase.cmake: fails as a configure would for that value.
include(${CMAKE_CURRENT_LIST_DIR}/ApiBase.cmake)
aurelo_check_api_base("${AURELO_API_BASE}")
