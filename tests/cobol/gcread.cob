      * Reads GCIN.DAT, a variable-length sequential file in the format
      * that COB_VARSEQ_FORMAT chooses, with the records of gcwrite, and
      * shows every record's fields as text on standard output in the
      * form gcwrite shows them. A record of another length than 8 or 23
      * is shown as "LENGTH" and its length.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. GCREAD.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT GCFILE ASSIGN TO "GCIN.DAT"
               ORGANIZATION IS SEQUENTIAL
               FILE STATUS IS GC-STATUS.
       DATA DIVISION.
       FILE SECTION.
       FD GCFILE RECORD IS VARYING IN SIZE FROM 1 TO 23
               DEPENDING ON REC-LEN.
       COPY "gcrec.cpy".
       WORKING-STORAGE SECTION.
       01 REC-LEN   PIC 9(4) COMP.
       01 GC-STATUS PIC XX.
       COPY "gctext.cpy".
       01 T-LENGTH  PIC 9(4).
       PROCEDURE DIVISION.
           OPEN INPUT GCFILE
           IF GC-STATUS NOT = "00"
               DISPLAY "OPEN STATUS " GC-STATUS
               STOP RUN
           END-IF
           PERFORM UNTIL GC-STATUS NOT = "00"
               READ GCFILE
                   AT END CONTINUE
                   NOT AT END PERFORM SHOW-RECORD
               END-READ
           END-PERFORM
           IF GC-STATUS NOT = "10"
               DISPLAY "READ STATUS " GC-STATUS
           END-IF
           CLOSE GCFILE
           STOP RUN.
       SHOW-RECORD.
           MOVE R-NAME TO T-NAME
           EVALUATE REC-LEN
               WHEN 8
                   DISPLAY T-NAME
               WHEN 23
                   MOVE R-PK TO T-PK
                   MOVE R-BN TO T-BN
                   MOVE R-ZN TO T-ZN
                   DISPLAY TEXT-LINE
               WHEN OTHER
                   MOVE REC-LEN TO T-LENGTH
                   DISPLAY "LENGTH " T-LENGTH
           END-EVALUATE.
