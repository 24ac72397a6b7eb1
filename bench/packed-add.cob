      * The peer of the benchmark's packed ADD: each 88-byte record of
      * packed.dat gets A (4-byte packed at 73) added to B (8-byte packed
      * at 81) and goes to peer-p.dat.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PACKEDADD.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-F ASSIGN TO "packed.dat"
               ORGANIZATION IS SEQUENTIAL.
           SELECT OUT-F ASSIGN TO "peer-p.dat"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD IN-F.
       01 IN-R.
          05 FILLER PIC X(72).
          05 A PIC S9(7) COMP-3.
          05 FILLER PIC X(4).
          05 B PIC S9(15) COMP-3.
       FD OUT-F.
       01 OUT-R PIC X(88).
       WORKING-STORAGE SECTION.
       01 EOF-SW PIC X VALUE "N".
       PROCEDURE DIVISION.
           OPEN INPUT IN-F OUTPUT OUT-F
           PERFORM UNTIL EOF-SW = "Y"
               READ IN-F
                   AT END MOVE "Y" TO EOF-SW
                   NOT AT END
                       ADD A TO B
                       WRITE OUT-R FROM IN-R
               END-READ
           END-PERFORM
           CLOSE IN-F OUT-F
           STOP RUN.
