/*
 * Turns a status and message into a JSON failure reply.
 */
#include "http/Exchange.h"

#include "http/JsonWriter.h"

Reply refusal(int status, const std::string &message)
{
    // No headers here: toResponse sets the common ones.
    return {status, json::failure(message), {}};
}
