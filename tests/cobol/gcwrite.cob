      * Writes GC.DAT, a variable-length sequential file in the format
      * that COB_VARSEQ_FORMAT chooses, and shows every record's fields
      * as text on standard output, one line per record:
      *   name (8), then for a full record the packed, binary and
      *   signed display (zoned) fields as a sign and their digits.
      * Records 8, 17, 26 and 35 hold the name only (8 bytes); the
      * others all 23 bytes. Values: zero, every last digit 0-9 with
      * either sign, and the largest magnitudes of each field.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. GCWRITE.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT GCFILE ASSIGN TO "GC.DAT"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD GCFILE RECORD IS VARYING IN SIZE FROM 8 TO 23
               DEPENDING ON REC-LEN.
       COPY "gcrec.cpy".
       WORKING-STORAGE SECTION.
       01 REC-LEN   PIC 9(4) COMP.
       01 I         PIC 99.
       01 NAMES     PIC X(40) VALUE
           "ALPHABRAVOCHARLDELTAECHO FOXTRGOLF HOTEL".
       COPY "gctext.cpy".
       PROCEDURE DIVISION.
           OPEN OUTPUT GCFILE
           PERFORM VARYING I FROM 0 BY 1 UNTIL I > 39
               MOVE SPACES TO R-NAME
               STRING NAMES(FUNCTION MOD(I, 8) * 5 + 1:5) DELIMITED
                   BY SIZE I DELIMITED BY SIZE INTO R-NAME
               COMPUTE R-PK = I * 76543
               COMPUTE R-BN = I * 12345679
               COMPUTE R-ZN = I * 100001
               IF FUNCTION MOD(I, 4) >= 2
                   COMPUTE R-PK = 0 - R-PK
                   COMPUTE R-BN = 0 - R-BN
                   COMPUTE R-ZN = 0 - R-ZN
               END-IF
               IF I = 38
                   MOVE -9999999 TO R-PK
                   MOVE 999999999 TO R-BN
                   MOVE 9999999 TO R-ZN
               END-IF
               IF I = 39
                   MOVE 9999999 TO R-PK
                   MOVE -999999999 TO R-BN
                   MOVE -9999999 TO R-ZN
               END-IF
               MOVE R-NAME TO T-NAME
               IF FUNCTION MOD(I, 9) = 8
                   MOVE 8 TO REC-LEN
                   DISPLAY T-NAME
               ELSE
                   MOVE 23 TO REC-LEN
                   MOVE R-PK TO T-PK
                   MOVE R-BN TO T-BN
                   MOVE R-ZN TO T-ZN
                   DISPLAY TEXT-LINE
               END-IF
               WRITE GC-REC
           END-PERFORM
           CLOSE GCFILE
           STOP RUN.
