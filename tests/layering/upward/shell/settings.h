/*
 * Supplies an empty type for the files that include this header.
 */
#pragma once

struct Settings {};
