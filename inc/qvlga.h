// Operation statements: the compiler of the statements that compute or move
// data (qvlga.cpp). qvlga itself is declared with the statement routines in
// qvlcn.h.
#pragma once

#include "vrkcv.h"

// Sub-operations of a field modification (CN::type3 of operation 37).
enum : int {
    GA_MOD_REPLACE = 1,  // replace the field (also MOD)
    GA_MOD_AND = 2,      // AND with the value
    GA_MOD_OR = 3,       // OR with the value
    GA_MOD_XOR = 4,      // XOR with the value
};

// Kinds of data in the digits of a conversion code besides the STR_TYP ones.
enum : int {
    GA_TYPE_HEX = 8,      // hexadecimal text
    GA_CONV_SHIFT = 4,    // the source kind is the high hexadecimal digit
    GA_CONV_LOW = 0x0F,   // the target kind is the low one
    GA_TABLEN = 256,      // length of a translation table
    GA_RANGE_CHARS = 26,  // characters drawn by a character RANDOM without RANGE
};

// Sign forms of the display (zoned) numbers that a conversion reads or
// writes, or a random number writes (CN::type3 of operations 41 and 31; 0:
// the overpunch letters in the last digit): the CVZ_ bits under the names
// of the SIGN keywords.
enum : int {
    GA_SIGN_ASCII = CVZ_ASCII,  // SIGN=ASCII: negative digits as 0x70-0x79
    GA_SIGN_LEAD = CVZ_LEAD,    // SIGN=LEAD: the sign in the first digit
};

int tointo();    // 1 when TO or else INTO is found anywhere (consumed), else 0
int frfrom();    // 1 when FR or FROM is found anywhere (consumed), else error 52 and 0
int lencheck();  // the operand types of the conversion code cnval; error 80 for long constants
int signparm(int form);  // the SIGN keywords: a CVZ_ sign form, form when none; error 170
