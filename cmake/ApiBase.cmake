# The base address of the Aurelo service is fixed when the program is built. It must be https;
# plain http is allowed only to a loopback host, for a service running on this machine.
# Credentials, a query, a fragment or a trailing slash would each change every request, so none
# is accepted, and the path names the service's /api root.
function(aurelo_check_api_base value)
    set(usage "AURELO_API_BASE must look like https://example.com/api (or http://127.0.0.1:8787/api for a service on this machine)")
    if(NOT value MATCHES "^(https?)://([-A-Za-z0-9.:]+|\\[[0-9A-Fa-f:.]+\\](:[0-9]+)?)(/[-A-Za-z0-9._~%/]*)$")
        message(FATAL_ERROR "${usage}; \"${value}\" is not.")
    endif()
    set(scheme "${CMAKE_MATCH_1}")
    set(authority "${CMAKE_MATCH_2}")
    set(path "${CMAKE_MATCH_4}")

    if(authority MATCHES "^\\[([0-9A-Fa-f:.]+)\\](:([0-9]+))?$")
        set(host "[${CMAKE_MATCH_1}]")
        set(port "${CMAKE_MATCH_3}")
    elseif(authority MATCHES "^([-A-Za-z0-9.]+)(:([0-9]+))?$")
        set(host "${CMAKE_MATCH_1}")
        set(port "${CMAKE_MATCH_3}")
    else()
        message(FATAL_ERROR "${usage}; the host of \"${value}\" is not a host name or address.")
    endif()
    if(NOT port STREQUAL "" AND (port EQUAL 0 OR port GREATER 65535))
        message(FATAL_ERROR "${usage}; the port of \"${value}\" is out of range.")
    endif()

    string(TOLOWER "${host}" host)
    if(scheme STREQUAL "http" AND NOT host MATCHES "^(127\\.0\\.0\\.1|\\[::1\\]|localhost)$")
        message(FATAL_ERROR "AURELO_API_BASE \"${value}\" must use https: the session's tokens "
                            "travel with every request. Plain http is allowed only to 127.0.0.1, "
                            "[::1] or localhost, for a service running on this machine.")
    endif()
    if(NOT path MATCHES "/api$")
        message(FATAL_ERROR "${usage}; the path of \"${value}\" must end in /api, without a "
                            "trailing slash.")
    endif()
endfunction()
