BenchSection { number: 8 }
